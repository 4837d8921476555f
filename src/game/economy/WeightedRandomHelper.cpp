#include "game/economy/WeightedRandomHelper.h"

#include <cmath>

#include "platform/core/SharedRandom.h"

namespace cubeisles {

float WeightedRandomHelper::NextUniform() {
    return SharedRandom::Value();
}

std::size_t WeightedRandomHelper::PickIndex(const std::vector<float>& weights, float r) {
    float total = 0;
    for (float w : weights) total += w;
    // Nothing can be drawn when no share is positive: an empty list, all zero, or negative weights that
    // eat the whole total (the prize machine's placeholder slot over too little else).
    if (!(total > 0) || !std::isfinite(total)) throw std::logic_error(kNoResultMessage);
    std::size_t lastPositive = weights.size();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float share = weights[i] / total;
        if (share > 0) lastPositive = i;
        if (r < share) return i;
        r -= share;
    }
    // r was 1, or rounding left it at or past the last share: the last entry that could be drawn.
    if (lastPositive == weights.size()) throw std::logic_error(kNoResultMessage);
    return lastPositive;
}

}  // namespace cubeisles
