#pragma once
// A stat holding a date-time as a tick count, within inclusive bounds of ticks (clamped on Set). Get
// gives the date of the current ticks.

#include <algorithm>
#include <cstdint>

#include "data/BaseStat.h"
#include "platform/io/DateTime.h"

namespace cubeisles {

class DateStat final : public BaseStat {
public:
    /// The minimum date, bounds the whole range.
    DateStat() : DateStat(DateTime::MinTicks) {}
    /// `current` ticks, bounds the whole range.
    explicit DateStat(std::int64_t current)
        : Min(DateTime::MinTicks), Max(DateTime::MaxTicks), Current(current) {}

    std::int64_t Min;
    std::int64_t Max;
    std::int64_t Current;

    StatType GetStatType() const override { return StatTypeOf<DateTime>(); }

protected:
    StatValue GetValue() const override { return DateTime(Current); }
    bool SetValue(const StatType& type, const StatValue& value) override {
        ValidateType(type);
        const std::int64_t ticks = std::clamp(Cast<DateTime>(value).Ticks(), Min, std::max(Min, Max));
        if (ticks == Current) return false;
        Current = ticks;
        SetIsDirty(true);
        return true;
    }
};

}  // namespace cubeisles
