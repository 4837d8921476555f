// The generator the stand-in SDKs draw from must give the same numbers everywhere: PCG32's reference
// sequence, and bounded draws that stay in range and unbiased.

#include "platform/sdk/Pcg32.h"

#include <gtest/gtest.h>

#include <array>

using namespace cubeisles;

namespace {

TEST(Pcg32Test, GivesTheReferenceSequenceOfItsSeed) {
    // pcg32_srandom_r(42, 54) of the reference implementation.
    Pcg32 rng(42, 54);
    const std::array<std::uint32_t, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t value : expected) EXPECT_EQ(rng.Next(), value);
}

TEST(Pcg32Test, BoundedDrawsStayInRangeAndCoverItEvenly) {
    Pcg32 rng(7);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        const std::uint32_t v = rng.NextBelow(6);
        ASSERT_LT(v, 6u);
        ++counts[v];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
    EXPECT_EQ(rng.NextBelow(0), 0u);
    for (int i = 0; i < 1000; ++i) {
        const float f = rng.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

}  // namespace
