#pragma once
// The run's one shared source of randomness: every draw that changes what is played or shown (praise
// words, effects, economy) comes from here, so that one seed repeats a whole run, picture for picture.
// PCG32 with our own bounded draws gives the same numbers on every compiler and device. The program
// seeds it with --seed, or from the OS in a window run without one; otherwise (headless runs, tests) it
// starts from a fixed seed, and every engine reset puts it back there, as a new process would have it.
// Ids that only need to be unique do not draw from it.

#include <cstdint>

namespace cubeisles {

class SharedRandom {
public:
    static constexpr std::uint64_t kDefaultSeed = 1;

    /// Restarts the sequence of `seed`.
    static void Seed(std::uint64_t seed);
    /// Seeds from the operating system's entropy; returns the seed, so that a run can be told apart.
    static std::uint64_t SeedFromOs();

    /// The next 32 random bits.
    static std::uint32_t Next();
    /// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform in [0, 1), with 24 random bits.
    static float Value();
};

}  // namespace cubeisles
