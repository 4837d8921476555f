#pragma once
// PCG32 (O'Neill's permuted congruential generator, XSH RR output) with our own bounded draws, so that a
// seed gives the same sequence on every compiler and device. The standard distributions are
// implementation-defined and never used where results must repeat.

#include <cstdint>

namespace cubeisles {

class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL) {
        Seed(seed, stream);
    }

    /// Restarts the sequence of `seed` on `stream` (the reference seeding of PCG).
    void Seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL) {
        _state = 0;
        _increment = (stream << 1u) | 1u;
        Next();
        _state += seed;
        Next();
    }

    /// The next 32 random bits.
    std::uint32_t Next() {
        const std::uint64_t old = _state;
        _state = old * 6364136223846793005ULL + _increment;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    /// A number in [0, bound) without modulo bias (Lemire's rejection on the low product); 0 when the
    /// bound is 0.
    std::uint32_t NextBelow(std::uint32_t bound) {
        if (bound == 0) return 0;
        std::uint64_t m = static_cast<std::uint64_t>(Next()) * bound;
        auto low = static_cast<std::uint32_t>(m);
        if (low < bound) {
            const std::uint32_t threshold = (0u - bound) % bound;
            while (low < threshold) {
                m = static_cast<std::uint64_t>(Next()) * bound;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<std::uint32_t>(m >> 32u);
    }

    /// A number in [0, 1) with 24 random bits: exactly representable, the same everywhere.
    float NextFloat() { return static_cast<float>(Next() >> 8u) * (1.0f / 16777216.0f); }

private:
    std::uint64_t _state = 0;
    std::uint64_t _increment = 1;
};

}  // namespace cubeisles
