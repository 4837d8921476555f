// Loot boxes: which levels earn one, the first box's authored reward (kept for the next box when
// declined, replaced by a draw when the skin is owned already), and what collecting credits.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/config/GameConfig.h"
#include "game/economy/EconomyFixture.h"
#include "game/economy/LootboxController.h"
#include "platform/core/SharedRandom.h"

namespace cubeisles::test {
namespace {

class LootboxTest : public EconomyFixture {
protected:
    // The interval lives in the GameConfig singleton and outlasts a test, so it goes back to 3
    // here; otherwise the last value tried below would leak into later tests.
    void TearDown() override {
        GameConfig::Instance().LootboxInterval.Value = 3;
        EconomyFixture::TearDown();
    }
};

TEST_F(LootboxTest, TheIntervalDecidesWhichLevelsEarnABox) {
    const struct {
        // Level 0 earns nothing at any interval listed, although it is a multiple of each.
        // Interval 0 turns boxes off altogether, and -1 earns the same levels as 1.
        int Interval;
        std::vector<int> Earning;  ///< of levels 0..7
    } cases[] = {
        {3, {3, 6}}, {0, {}}, {1, {1, 2, 3, 4, 5, 6, 7}}, {-1, {1, 2, 3, 4, 5, 6, 7}}, {2, {2, 4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.Interval));
        GameConfig::Instance().LootboxInterval.Value = c.Interval;
        std::vector<int> earning;
        for (int level = 0; level <= 7; ++level)
            if (LootboxController::LootboxAvailable(level)) earning.push_back(level);
        EXPECT_EQ(earning, c.Earning);
    }
}

TEST_F(LootboxTest, TheFirstBoxHoldsTheAuthoredRewardUntilItIsCollected) {
    Economy().InitializeLootBoxes();
    // A box is a pair: the reward on show and the callback that collects it. Declining means never
    // calling the callback, so this box leaves the record untouched.
    auto declined = LootboxController::CreateLootbox();
    ASSERT_TRUE(declined.first.Skin);
    EXPECT_EQ(declined.first.Skin->Id(), 3);
    EXPECT_FALSE(Record().LBInitialRewardGiven()) << "nothing is credited before the box opens";
    auto opened = LootboxController::CreateLootbox();
    ASSERT_TRUE(opened.first.Skin);
    EXPECT_EQ(opened.first.Skin->Id(), 3) << "a declined first box offers its reward again";
    opened.second();
    EXPECT_TRUE(Record().LBInitialRewardGiven());
    EXPECT_TRUE(Record().UnlockedSkins().Contains(3));
    // Later boxes are draws that never offer an owned skin; a crystal box credits its amount.
    SharedRandom::Seed(3);
    int crystalBoxes = 0;
    for (int i = 0; i < 40; ++i) {
        auto box = LootboxController::CreateLootbox();
        // Skin boxes are left uncollected, so the set of owned skins stays the same through all 40
        // draws and only crystal boxes change the record.
        if (box.first.Skin) {
            EXPECT_FALSE(Record().UnlockedSkins().Contains(box.first.Skin->Id()));
            continue;
        }
        // The balance is read after the box is made and before it is collected, so the difference
        // is exactly this box's amount, such as 40 or 100.
        const int before = Record().Crystals();
        box.second();
        EXPECT_EQ(Record().Crystals(), before + box.first.Coin);
        ++crystalBoxes;
    }
    EXPECT_GT(crystalBoxes, 0);
}

TEST_F(LootboxTest, AFirstTimeSkinOwnedAlreadyGivesWayToADraw) {
    Customizations& economy = Economy();
    economy.InitializeLootBoxes();
    economy.GetController()->UnlockItem(*economy.GetController()->GetItem(3));  // won in the roulette
    SharedRandom::Seed(5);
    // None of these 20 boxes is collected, so the first-reward flag stays unset and each one again
    // has to pass over the authored skin 3.
    for (int i = 0; i < 20; ++i) {
        auto box = LootboxController::CreateLootbox();
        EXPECT_FALSE(box.first.Skin && box.first.Skin->Id() == 3) << "draw " << i;
    }
    auto box = LootboxController::CreateLootbox();
    box.second();
    EXPECT_TRUE(Record().LBInitialRewardGiven()) << "the draw stood for the first box";
}

TEST_F(LootboxTest, ACollectedSkinIsOwnedOnceLeavesThePoolAndIsNotPutOn) {
    Customizations& economy = Economy();
    economy.InitializeLootBoxes();
    // With the first reward marked as given, every box below is a draw, including the very first.
    Record().SetLBInitialRewardGiven(true);
    int selections = 0;
    const Subscription selected =
        economy.GetController()->ItemSelected.Subscribe([&](const CustomizationItem*) { ++selections; });
    SharedRandom::Seed(8);
    std::set<int> won;
    // The pool holds five skins: 2, 3, 4, 6 and 7. The loop ends once all are won; the cap of 200
    // boxes keeps it finite if one never turns up.
    for (int i = 0; i < 200 && won.size() < 5; ++i) {
        auto box = LootboxController::CreateLootbox();
        if (!box.first.Skin) continue;
        const int id = box.first.Skin->Id();
        ASSERT_FALSE(won.count(id)) << "skin " << id << " offered again after it was collected";
        box.second();
        won.insert(id);
        EXPECT_EQ(std::count(Record().UnlockedSkins().begin(), Record().UnlockedSkins().end(), id), 1);
    }
    EXPECT_EQ(won.size(), 5u)
        << "every skin of the pool (all but the default and the machine's first ball) is won";
    EXPECT_EQ(Record().SelectedItem(), 1) << "a won skin waits in the collection; the ball keeps its look";
    EXPECT_EQ(selections, 0);
    // With the five skins owned, only crystal rewards are left to draw.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(LootboxController::CreateLootbox().first.Skin);

    // A box drawn before its skin was won elsewhere still collects without owning the skin twice.
    Record().UnlockedSkins().Clear();
    // Only the default skin is owned again before the loot boxes are set up anew, so the skins won
    // above no longer count as owned.
    Record().UnlockedSkins().Add(1);
    economy.InitializeLootBoxes();
    Record().SetLBInitialRewardGiven(false);
    auto first = LootboxController::CreateLootbox();
    ASSERT_TRUE(first.first.Skin);
    // The order matters: the box already holds its skin when the controller unlocks it, so the
    // collect callback meets a skin that is owned by then. It must add no second entry, yet still
    // mark the first reward as given.
    economy.GetController()->UnlockItem(*first.first.Skin);
    first.second();
    EXPECT_EQ(
        std::count(Record().UnlockedSkins().begin(), Record().UnlockedSkins().end(), first.first.Skin->Id()),
        1);
    EXPECT_TRUE(Record().LBInitialRewardGiven());
}

}  // namespace
}  // namespace cubeisles::test
