/*
 * Produces a repeatable number sequence from a 64-bit state that the constructor mixes with the
 * seed and each draw moves on.
 */
#include "game/session/SeededRandom.h"

namespace cubeisles {

SeededRandom::SeededRandom(std::uint64_t seed) {
    NextUInt();
    _state += seed;
    NextUInt();
}

std::uint32_t SeededRandom::NextUInt() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined, and it becomes 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int SeededRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto bound = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Reject the low values that would make some results one draw more likely than others.
    const std::uint32_t threshold = (0u - bound) % bound;
    // With bound 6 the threshold is 4: draws 0 to 3 are repeated, and the 4294967292 values left
    // divide evenly by 6.
    std::uint32_t r = NextUInt();
    while (r < threshold) r = NextUInt();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + (r % bound));
}

}  // namespace cubeisles
