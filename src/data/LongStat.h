#pragma once
// A stat holding a signed 64-bit integer within inclusive bounds (clamped on Set, not on load).

#include <algorithm>
#include <cstdint>

#include "data/BaseStat.h"

namespace cubeisles {

class LongStat final : public BaseStat {
public:
    /// `current` is not clamped.
    LongStat(std::int64_t min, std::int64_t max, std::int64_t current)
        : Min(min), Max(max), Current(current) {}

    std::int64_t Min;
    std::int64_t Max;
    std::int64_t Current;

    StatType GetStatType() const override { return StatTypeOf<std::int64_t>(); }

protected:
    StatValue GetValue() const override { return Current; }
    bool SetValue(const StatType& type, const StatValue& value) override {
        ValidateType(type);
        const std::int64_t v = std::clamp(Cast<std::int64_t>(value), Min, std::max(Min, Max));
        if (v == Current) return false;
        Current = v;
        SetIsDirty(true);
        return true;
    }
};

}  // namespace cubeisles
