#pragma once
// A stat holding a 32-bit float within inclusive bounds (clamped on Set, not on load). A new value counts
// as unchanged when it differs from the current one by less than the smallest positive float.

#include <cmath>
#include <limits>

#include "data/BaseStat.h"

namespace cubeisles {

class FloatStat final : public BaseStat {
public:
    /// `current` is not clamped.
    FloatStat(float min, float max, float current) : Min(min), Max(max), Current(current) {}

    float Min;
    float Max;
    float Current;

    StatType GetStatType() const override { return StatTypeOf<float>(); }

protected:
    StatValue GetValue() const override { return Current; }
    bool SetValue(const StatType& type, const StatValue& value) override {
        ValidateType(type);
        float v = Cast<float>(value);
        if (v < Min)
            v = Min;
        else if (v > Max)
            v = Max;
        if (std::fabs(v - Current) < std::numeric_limits<float>::denorm_min()) return false;
        Current = v;
        SetIsDirty(true);
        return true;
    }
};

}  // namespace cubeisles
