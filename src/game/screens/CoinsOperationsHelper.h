#pragma once
// Crystal arithmetic of the screens: the reward of a cleared level, deterministic per level so that
// replaying a level never pays differently, and the doubling price of repeated unlocks.

#include <cstdint>

namespace cubeisles {

class CoinsOperationsHelper {
public:
    /// Crystals a cleared level earns: between the remote MinEarnedCoin and MaxEarnedCoin, both inclusive,
    /// the same amount every time for the same level.
    static int CalculateEarnedMoney(int clearedLevel);
    /// `basePrice` times the whole part of 2^(unlockCount - 1): 0, base, 2 base, 4 base, ...; saturates at
    /// the int range instead of wrapping.
    static int GetPrice(int basePrice, int unlockCount);
    /// The draw behind CalculateEarnedMoney with explicit bounds (swapped when given the wrong way round).
    static int DrawInRange(std::uint32_t seed, int min, int max);
};

}  // namespace cubeisles
