#include "game/screens/CoinsOperationsHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "game/config/GameConfig.h"

namespace cubeisles {

int CoinsOperationsHelper::DrawInRange(std::uint32_t seed, int min, int max) {
    if (min > max) std::swap(min, max);
    // mt19937's output sequence is fixed by the standard, unlike the library distributions, so the
    // mapping to the range is done here to keep rewards identical across toolchains.
    std::mt19937 generator(seed);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    const std::uint64_t draw = static_cast<std::uint64_t>(generator()) % span;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw));
}

int CoinsOperationsHelper::CalculateEarnedMoney(int clearedLevel) {
    const GameConfig& config = GameConfig::Instance();
    return DrawInRange(static_cast<std::uint32_t>(clearedLevel), config.MinEarnedCoin, config.MaxEarnedCoin);
}

int CoinsOperationsHelper::GetPrice(int basePrice, int unlockCount) {
    if (unlockCount <= 0) return 0;
    const double factor = std::floor(std::pow(2.0, unlockCount - 1));
    const double price = static_cast<double>(basePrice) * factor;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    return static_cast<int>(std::clamp(price, kMin, kMax));
}

}  // namespace cubeisles
