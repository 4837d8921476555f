/*
 * A Set checks the kind, compares with the stored value and, only on a real flip, marks the stat
 * dirty, which raises Changed.
 */
#pragma once
// A stat holding a boolean.

#include "data/BaseStat.h"

namespace cubeisles {

class BoolStat final : public BaseStat {
public:
    explicit BoolStat(bool current) : Current(current) {}

    // Assigning this directly neither marks the stat dirty nor raises Changed.
    bool Current;

    StatType GetStatType() const override { return StatTypeOf<bool>(); }

protected:
    StatValue GetValue() const override { return Current; }
    bool SetValue(const StatType& type, const StatValue& value) override {
        ValidateType(type);
        const bool v = Cast<bool>(value);
        if (v == Current) return false;
        Current = v;
        SetIsDirty(true);
        return true;
    }
};

}  // namespace cubeisles
