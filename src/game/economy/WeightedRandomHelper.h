#pragma once
// The weighted draw behind every random reward of the economy: each entry's chance is its weight over
// the total. The uniform number comes from the run's shared source (SharedRandom) and lies in [0, 1);
// when float rounding leaves the walk without a result, the last entry of positive weight is taken, so a
// draw over a list with something to draw never fails. A list with nothing of positive weight (empty,
// all zero, a total of zero or less) is a programming or content error: it throws std::logic_error
// with kNoResultMessage, which the callers turn into a logged failure.

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "game/economy/IWeighted.h"

namespace cubeisles {

class WeightedRandomHelper {
public:
    static constexpr const char* kNoResultMessage =
        "Weighted result could NOT be picked, something is terribly wrong!";

    /// Index of the entry `r` (in [0, 1]) picks among `weights`; throws std::logic_error when none can be.
    static std::size_t PickIndex(const std::vector<float>& weights, float r);

    /// One of `items`, drawn by weight from the shared source.
    template <class T>
    static T& GetRandom(const std::vector<T*>& items) {
        std::vector<float> weights;
        weights.reserve(items.size());
        for (const T* item : items) weights.push_back(item ? item->Weight() : 0.0f);
        return *items[PickIndex(weights, NextUniform())];
    }

    /// The shared source's next number in [0, 1).
    static float NextUniform();
};

}  // namespace cubeisles
