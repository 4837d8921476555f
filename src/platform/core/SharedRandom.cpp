/*
 * Serves every draw from one generator that is built on first use with the default seed. Building
 * it also registers a reset hook, so an engine reset puts the generator back to that seed. All
 * callers share the one sequence, so an added, dropped or reordered draw shifts the results of
 * those after it.
 */
#include "platform/core/SharedRandom.h"

#include <random>

#include "platform/core/Engine.h"
#include "platform/sdk/Pcg32.h"

namespace cubeisles {
namespace {

struct Source {
    Pcg32 Generator{SharedRandom::kDefaultSeed};
    // After a reset the engine draws what a new process would.
    Source() {
        Engine::AddResetHook([this] { Generator.Seed(SharedRandom::kDefaultSeed); });
    }
};

Pcg32& Generator() {
    static Source source;
    return source.Generator;
}

}  // namespace

void SharedRandom::Seed(std::uint64_t seed) {
    Generator().Seed(seed);
}

std::uint64_t SharedRandom::SeedFromOs() {
    std::random_device entropy;
    const std::uint64_t high = entropy();
    // The first draw fills the upper 32 bits and the second the lower: 1 then 2 give 0x100000002.
    const std::uint64_t seed = (high << 32) | entropy();
    Seed(seed);
    return seed;
}

std::uint32_t SharedRandom::Next() {
    return Generator().Next();
}

int SharedRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference of two ints can overflow an int. Range(-2, 3) has
    // a span of 5, so the draw of 0 to 4 gives -2 to 2.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Generator().NextBelow(span));
}

float SharedRandom::Value() {
    return Generator().NextFloat();
}

}  // namespace cubeisles
