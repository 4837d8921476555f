#pragma once
// A stat holding a signed 32-bit integer within inclusive bounds. Values set are clamped into the bounds;
// values loaded from the preference store are taken as they are and clamped only by the next Set.

#include <algorithm>
#include <cstdint>

#include "data/BaseStat.h"

namespace cubeisles {

class IntStat final : public BaseStat {
public:
    /// Starts at `min`.
    IntStat(std::int32_t min, std::int32_t max) : Min(min), Max(max), Current(min) {}
    /// `current` is not clamped.
    IntStat(std::int32_t min, std::int32_t max, std::int32_t current)
        : Min(min), Max(max), Current(current) {}

    std::int32_t Min;
    std::int32_t Max;
    std::int32_t Current;

    StatType GetStatType() const override { return StatTypeOf<std::int32_t>(); }

protected:
    StatValue GetValue() const override { return Current; }
    bool SetValue(const StatType& type, const StatValue& value) override {
        ValidateType(type);
        const std::int32_t v = std::clamp(Cast<std::int32_t>(value), Min, std::max(Min, Max));
        if (v == Current) return false;
        Current = v;
        SetIsDirty(true);
        return true;
    }
};

}  // namespace cubeisles
