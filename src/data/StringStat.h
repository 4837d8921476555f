#pragma once
// A stat holding a text, which may be absent. Get<std::string> reads an absent text as the empty one;
// Get<std::optional<std::string>> tells them apart, and Set of an empty optional makes it absent.

#include <optional>
#include <string>

#include "data/BaseStat.h"

namespace cubeisles {

class StringStat : public BaseStat {
public:
    explicit StringStat(std::optional<std::string> current) : Current(std::move(current)) {}

    std::optional<std::string> Current;

    StatType GetStatType() const override { return StatTypeOf<std::string>(); }
    /// Rebuilds the stat from its stored text; a plain text stat has nothing to rebuild.
    virtual void Reconstruct(const std::string& /*value*/) {}

protected:
    StatValue GetValue() const override { return Current; }
    bool SetValue(const StatType& type, const StatValue& value) override {
        ValidateType(type);
        const auto* v = std::get_if<std::optional<std::string>>(&value);
        if (!v) throw InvalidCastException();
        if (*v == Current) return false;
        Current = *v;
        SetIsDirty(true);
        return true;
    }
};

}  // namespace cubeisles
