/*
 * Checks the coin arithmetic of the screens: the pay for a level, the seeded draw in a range and
 * the price after a number of unlocks. The pay depends on a range held in the shared GameConfig,
 * so the fixture saves that range before a test and puts it back afterwards. The other two
 * functions are tested from their arguments alone.
 */
#include "game/screens/CoinsOperationsHelper.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "game/config/GameConfig.h"

namespace cubeisles {
namespace {

class CoinsOperationsHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        _min = GameConfig::Instance().MinEarnedCoin.Value;
        _max = GameConfig::Instance().MaxEarnedCoin.Value;
    }
    void TearDown() override {
        GameConfig::Instance().MinEarnedCoin.Value = _min;
        GameConfig::Instance().MaxEarnedCoin.Value = _max;
    }
    void SetRange(int min, int max) {
        GameConfig::Instance().MinEarnedCoin.Value = min;
        GameConfig::Instance().MaxEarnedCoin.Value = max;
    }
    int _min = 0, _max = 0;
};

TEST_F(CoinsOperationsHelperTest, EarnedMoneyIsFixedPerLevelAndWithinTheRemoteRange) {
    SetRange(50, 50);
    for (int level : {1, 2, 17, 1000}) EXPECT_EQ(CoinsOperationsHelper::CalculateEarnedMoney(level), 50);

    SetRange(45, 60);
    std::set<int> seen;
    for (int level = 1; level <= 2000; ++level) {
        const int earned = CoinsOperationsHelper::CalculateEarnedMoney(level);
        EXPECT_GE(earned, 45);
        EXPECT_LE(earned, 60);
        EXPECT_EQ(CoinsOperationsHelper::CalculateEarnedMoney(level), earned);  // replaying pays the same
        seen.insert(earned);
    }
    // There are 60 - 45 + 1 = 16 possible amounts, and 2000 levels are enough to meet each of
    // them.
    EXPECT_EQ(seen.size(), 16u);  // both ends included, nothing skipped

    SetRange(60, 45);  // given the wrong way round
    const int earned = CoinsOperationsHelper::CalculateEarnedMoney(3);
    EXPECT_GE(earned, 45);
    EXPECT_LE(earned, 60);
}

// With a 32-bit int the range holds 2^32 values, one more than an unsigned int can express, so a
// size computed as hi - lo + 1 would overflow.
TEST_F(CoinsOperationsHelperTest, DrawCoversTheWholeIntRange) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (unsigned seed = 0; seed < 50; ++seed) {
        const int v = CoinsOperationsHelper::DrawInRange(seed, lo, hi);
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
    }
}

// The price is base x 2^(unlocks - 1), and 0 when unlocks is 0 or less: 250 x 2^4 = 4000 for five.
// A negative base doubles likewise, -5 to -10.
TEST_F(CoinsOperationsHelperTest, PriceDoublesWithEveryUnlock) {
    struct Case {
        int Base, Unlocks, Price;
    };
    const Case cases[] = {
        {100, 0, 0},
        {100, 1, 100},
        {100, 2, 200},
        {100, 3, 400},
        {250, 5, 4000},
        {100, -2, 0},
        {250, 40, std::numeric_limits<int>::max()},  // saturates instead of wrapping
        {-5, 2, -10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoinsOperationsHelper::GetPrice(c.Base, c.Unlocks), c.Price)
            << c.Base << " x " << c.Unlocks;
}

}  // namespace
}  // namespace cubeisles
