// The prize machine's draw: the first popup ever gives crystals, crystals, then the initial ball; a
// pool whose weights leave nothing to pick, or one emptied by a reveal, gives a logged "none" instead of
// a stuck popup; and the keys are taken one per box and put back to three by the video.

#include <gtest/gtest.h>

#include "game/economy/EconomyFixture.h"
#include "platform/core/SharedRandom.h"

namespace cubeisles::test {
namespace {

class PrizeMachineTest : public EconomyFixture {};

TEST_F(PrizeMachineTest, TheFirstPopupGivesCrystalsCrystalsThenTheInitialBall) {
    PrizeMachineController& machine = *Economy().PrizeMachine();
    Record().SetLootBoxKeys(3);
    ASSERT_TRUE(machine.IsPrizeReady());
    ASSERT_TRUE(machine.FillPrizeItems());
    EXPECT_EQ(Record().PrizeMachinePreviewData(), 5) << "the initial ball is the best prize on show";
    auto params = machine.GetPrizeMachinePopupParams();
    std::vector<int> skins;
    for (int box = 0; box < 3; ++box) {
        PrizeItem* prize = params->GetRandomPrize();
        ASSERT_TRUE(prize);
        params->DecreaseLootBoxKeyAmount();
        skins.push_back(prize->SkinId);
        if (!prize->IsCrystals()) params->UnlockSkin(prize->SkinId);
    }
    EXPECT_EQ(skins, (std::vector<int>{-1, -1, 5}));
    EXPECT_TRUE(Record().PMInitialRewardGiven());
    EXPECT_TRUE(Record().UnlockedSkins().Contains(5));
    EXPECT_TRUE(params->CheckLootBoxKeyFinished());
    params->AddLootBoxKey();
    EXPECT_EQ(Record().LootBoxKeys(), 3);
    params->CloseAction();
    EXPECT_EQ(Record().PrizeMachinePreviewData(), -1);
    EXPECT_EQ(Record().PrizeMachinePreviewCoins(), -1);

    // Later popups draw the best prize among the locked machine skins.
    ASSERT_TRUE(machine.FillPrizeItems());
    const int best = machine.GetPrizeItems()[PrizeMachineController::kBestPrizeIndex]->SkinId;
    EXPECT_TRUE(best == 6 || best == 7) << best;
    EXPECT_EQ(Record().PrizeMachinePreviewData(), best);
}

TEST_F(PrizeMachineTest, AnEmptyOrUndrawablePoolGivesNoneInsteadOfFailing) {
    // Crystal weights this small let the placeholder's -1 eat the whole total; the reader refuses them,
    // so the case is built by hand on the entries.
    PrizeMachineController& machine = *Economy().PrizeMachine();
    ASSERT_TRUE(machine.FillPrizeItems());
    for (int i = 0; i < PrizeMachineController::kBestPrizeIndex; ++i)
        machine.GetPrizeItems()[static_cast<std::size_t>(i)]->WeightValue = 0.1f;
    EXPECT_EQ(machine.GetRandomPrizeItem(), nullptr);
    EXPECT_TRUE(LogContains(LogKind::Error, "No prize can be drawn"));

    // A pool emptied by the reveal: nothing more comes out, also after the extra-keys video.
    Record().SetPMInitialRewardGiven(true);
    ASSERT_TRUE(machine.FillPrizeItems());
    for (int i = 0; i < PrizeMachineController::kPrizeCount; ++i)
        ASSERT_TRUE(machine.GetRandomPrizeItem()) << i;
    EXPECT_EQ(machine.PoolSize(), 0u);
    machine.AddLootBoxKey();
    EXPECT_EQ(machine.GetRandomPrizeItem(), nullptr);
    EXPECT_TRUE(LogContains(LogKind::Error, "No prize is left to draw"));
}

TEST_F(PrizeMachineTest, WithEveryMachineSkinOwnedTheBestPrizeIsTheLargestCrystalReward) {
    PrizeMachineController& machine = *Economy().PrizeMachine();
    Record().SetPMInitialRewardGiven(true);
    for (int id : {5, 6, 7}) machine.UnlockSkin(id);
    ASSERT_TRUE(machine.FillPrizeItems());
    const PrizeItem& best = *machine.GetPrizeItems()[PrizeMachineController::kBestPrizeIndex];
    EXPECT_TRUE(best.IsCrystals());
    EXPECT_EQ(best.CoinPrize, 100);
    EXPECT_EQ(Record().PrizeMachinePreviewCoins(), 100);
}

}  // namespace
}  // namespace cubeisles::test
