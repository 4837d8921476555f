#pragma once
// PCG32 (XSH RR) with an unbiased bounded draw of our own: the same seed gives the same numbers on every
// run, compiler and device, which the standard distributions do not promise.

#include <cstdint>

namespace cubeisles {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed);

    /// The next 32 random bits.
    std::uint32_t NextUInt();
    /// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

private:
    std::uint64_t _state = 0;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
};

}  // namespace cubeisles
