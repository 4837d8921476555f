// The weighted draw behind every reward: over many seeded draws each entry comes up in proportion to its
// weight, a zero or negative weight never comes up, the ends of the uniform range are safe, and a list
// with nothing to draw is a clear error.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "game/economy/WeightedRandomHelper.h"
#include "platform/core/SharedRandom.h"

namespace cubeisles::test {
namespace {

TEST(WeightedRandomHelperTest, SeededDrawsMatchTheWeights) {
    const struct {
        const char* Name;
        std::vector<float> Weights;
    } cases[] = {
        {"two unequal", {1, 3}},
        {"uniform five", {1, 1, 1, 1, 1}},
        {"a zero weight in the middle", {2, 0, 2}},
        {"the prize machine's placeholder", {0.5f, 0.5f, 1.0f, 1.0f, -1.0f}},
        {"authored crystal rewards", {4, 3, 2, 1, 0.5f}},
    };
    constexpr int kDraws = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SharedRandom::Seed(11);
        std::vector<int> counts(c.Weights.size(), 0);
        for (int i = 0; i < kDraws; ++i)
            ++counts[WeightedRandomHelper::PickIndex(c.Weights, WeightedRandomHelper::NextUniform())];
        float total = 0;
        for (float w : c.Weights) total += w;
        // Each entry owns the next `weight / total` of [0, 1), as far as it reaches: a negative weight
        // raises the other shares past a sum of 1 and starves the entries at the end of the walk.
        double walked = 0;
        for (std::size_t i = 0; i < c.Weights.size(); ++i) {
            if (c.Weights[i] <= 0) {
                EXPECT_EQ(counts[i], 0) << "entry " << i << " cannot be drawn";
                continue;
            }
            const double share = static_cast<double>(c.Weights[i]) / total;
            const double expected = std::max(0.0, std::min(walked + share, 1.0) - walked);
            walked += share;
            // Four standard deviations of a share of 10^5 draws is under 0.7 %.
            EXPECT_NEAR(static_cast<double>(counts[i]) / kDraws, expected, 0.007) << "entry " << i;
        }
    }
}

TEST(WeightedRandomHelperTest, TheEndsOfTheRangePickAnEntryThatCanBeDrawn) {
    const struct {
        std::vector<float> Weights;
        float R;
        std::size_t Expected;
    } cases[] = {
        {{1, 3}, 0.0f, 0},    {{1, 3}, 0.2499f, 0},
        {{1, 3}, 0.25f, 1},   {{1, 3}, 1.0f, 1},  // a uniform number of exactly 1: the last positive entry
        {{1, 3, 0}, 1.0f, 1},                     // ... never a zero weight after it
        {{2, -1}, 0.99f, 0},                      // total 1, share 2: always the first
        {{2, -1}, 1.0f, 0},   {{0.1f, 0.2f, 0.7f}, 0.99999994f, 2},  // rounding past the last share
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Weights) + " r=" + std::to_string(c.R));
        EXPECT_EQ(WeightedRandomHelper::PickIndex(c.Weights, c.R), c.Expected);
    }
}

TEST(WeightedRandomHelperTest, NothingToDrawIsAClearError) {
    for (const std::vector<float>& weights :
         std::vector<std::vector<float>>{{}, {0, 0}, {0.5f, 0.4f, -1.0f}, {-1}}) {
        SCOPED_TRACE(testing::PrintToString(weights));
        try {
            WeightedRandomHelper::PickIndex(weights, 0.5f);
            ADD_FAILURE() << "drew from a list with nothing to draw";
        } catch (const std::logic_error& failure) {
            EXPECT_STREQ(failure.what(), "Weighted result could NOT be picked, something is terribly wrong!");
        }
    }
}

}  // namespace
}  // namespace cubeisles::test
