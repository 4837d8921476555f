// The roulette: its price doubles with every roulette skin owned past the first, a spin is refused
// below the price, runs 1.65 s, hops its highlight across locked skins only, and then charges exactly
// the price, unlocks and selects the reward; the balance never ends below zero.

#include <gtest/gtest.h>

#include <set>

#include "game/economy/EconomyFixture.h"
#include "game/screens/RouletteSpin.h"
#include "game/screens/UIController.h"
#include "platform/core/SharedRandom.h"

namespace cubeisles::test {
namespace {

class RouletteSpinTest : public EconomyFixture {
protected:
    // The model starts empty. InitOrUpdateRoulette has to fill it before its price or UnlockAction
    // is used.
    std::shared_ptr<ObservableModel<RouletteViewModel>> Observable() {
        return std::make_shared<ObservableModel<RouletteViewModel>>();
    }
};

TEST_F(RouletteSpinTest, ThePriceDoublesWithEveryRouletteSkinOwned) {
    Customizations& economy = Economy();
    // The economy starts with one roulette skin owned, so the list is emptied to reach the free
    // first step.
    Record().UnlockedSkins().Clear();
    // Indexed by the number of skins owned: none is free, then 250 x 2^(owned - 1), so four give
    // 250 x 8 = 2000.
    const int expected[] = {0, 250, 500, 1000, 2000};
    for (int owned = 0; owned <= 4; ++owned) {
        SCOPED_TRACE(owned);
        EXPECT_EQ(static_cast<int>(economy.Roulette()->UnlockedItems().size()), owned);
        EXPECT_EQ(RouletteSpin::CurrentPrice(), expected[owned]);
        if (owned < 4)
            economy.GetController()->UnlockItem(
                *economy.Roulette()->Items()[static_cast<std::size_t>(owned)]);
    }
    // Prize-machine skins are not roulette skins: they leave the price alone.
    economy.PrizeMachine()->UnlockSkin(6);
    EXPECT_EQ(RouletteSpin::CurrentPrice(), 2000);
}

TEST_F(RouletteSpinTest, ASpinWithExactlyThePriceEndsAtZeroAndOneBelowIsRefused) {
    Economy();
    Record().UnlockedSkins().Add(2);  // two roulette skins owned: 500
    auto observable = Observable();
    UIController::InitOrUpdateRoulette(observable);
    EXPECT_EQ(observable->Data.Price, 500);

    Record().SetCrystals(499);
    // HasEnoughCoin is worked out when the model is filled, so each change of balance needs
    // another call before it is read.
    UIController::InitOrUpdateRoulette(observable);
    EXPECT_FALSE(observable->Data.HasEnoughCoin);
    // Called in spite of the flag: the action itself has to refuse, not just the button that shows
    // it.
    observable->Data.UnlockAction();
    EXPECT_FALSE(RouletteSpin::IsSpinning()) << "refused below the price";
    // Longer than a full spin, so a spin started by mistake would have charged by now.
    Seconds(2);
    EXPECT_EQ(Record().Crystals(), 499);

    Record().SetCrystals(500);
    UIController::InitOrUpdateRoulette(observable);
    EXPECT_TRUE(observable->Data.HasEnoughCoin);
    // Fixes the random picks, so the hops and the reward are the same in each run.
    SharedRandom::Seed(7);
    std::vector<int> highlighted;
    bool sawSelectedWhileBusy = false;
    auto watch = observable->Subscribe([&](const RouletteViewModel& model) {
        // The update after the spin carries the selected reward, so only models sent during the
        // spin are checked.
        if (!model.Busy) return;
        for (const auto& item : model.Items) {
            if (item->Highlighted) highlighted.push_back(item->Id);
            sawSelectedWhileBusy |= item->Selected;
        }
    });
    observable->Data.UnlockAction();
    ASSERT_TRUE(RouletteSpin::IsSpinning());
    EXPECT_FALSE(RouletteSpin::StartSpin(observable)) << "one spin at a time";
    // 1.5 s falls short of the 1.65 s spin and the next 0.4 s passes its end, which brackets the
    // moment of charging.
    Seconds(1.5f);
    EXPECT_EQ(Record().Crystals(), 500) << "charged at the end, not before";
    Seconds(0.4f);
    EXPECT_FALSE(RouletteSpin::IsSpinning());
    EXPECT_EQ(Record().Crystals(), 0);
    EXPECT_EQ(highlighted.size(), 6u);
    for (std::size_t i = 0; i < highlighted.size(); ++i) {
        // Skins 3 and 4 are the only locked ones, so without repeats the six highlights alternate
        // between them.
        EXPECT_TRUE(highlighted[i] == 3 || highlighted[i] == 4) << "only locked skins are highlighted";
        if (i > 0) {
            EXPECT_NE(highlighted[i], highlighted[i - 1]) << "never the same twice running";
        }
    }
    EXPECT_FALSE(sawSelectedWhileBusy);
    const std::vector<int>& owned = Record().UnlockedSkins().Items();
    ASSERT_EQ(owned.size(), 3u);
    // New skins are appended, so the last entry is the one just won.
    EXPECT_EQ(Record().SelectedItem(), owned.back()) << "the reward is selected";
    EXPECT_FALSE(observable->Data.Busy);
    EXPECT_EQ(observable->Data.Price, 1000);
    watch->Dispose();
}

TEST_F(RouletteSpinTest, ABalanceThatFallsDuringASpinNeverEndsBelowZero) {
    Economy();
    Record().SetCrystals(250);  // one roulette skin owned: 250
    auto observable = Observable();
    UIController::InitOrUpdateRoulette(observable);
    observable->Data.UnlockAction();
    ASSERT_TRUE(RouletteSpin::IsSpinning());
    // The price of 250 is now more than the balance. Plain subtraction would give -150; the
    // balance stops at 0 and the skin is still granted.
    Record().SetCrystals(100);  // something took crystals mid-spin
    Seconds(2);
    EXPECT_EQ(Record().Crystals(), 0);
    EXPECT_EQ(Record().UnlockedSkins().Count(), 2);
}

}  // namespace
}  // namespace cubeisles::test
