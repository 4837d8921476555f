// The loot box popup: closed until its video is watched ("no thanks" leaves it without a credit), then
// credited at once and revealed about a second later, crystals with their amount and the counter
// counting up to the new balance, a skin with its picture and the collect button at once.

#include <gtest/gtest.h>

#include "game/economy/LootBoxPopupParams.h"
#include "game/screens/LootBoxPopup.h"
#include "game/screens/UIController.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

// Takes the loot box popup from shut to closed again, once by refusing the video and once by
// watching it for each kind of reward. Open registers parameters whose callbacks supply the
// reward, the function that pays it and the balance to count from; paying raises Collected and
// adds the coins to PlayerData. The tests set the crystals before calling Open, then compare the
// popup's state and parts with those two records.
class LootBoxPopupTest : public ScreensFixture {
protected:
    LootBoxPopup* Open(LootableData reward) {
        auto params = std::make_shared<LootBoxPopupParams>(
            true,
            [this, reward] {
                // Asking for the reward pays nothing; only calling the returned function does.
                // Both lambdas copy the reward because they are used after Open's parameter is
                // gone.
                return std::make_pair(reward, std::function<void()>([this, reward] {
                                          ++Collected;
                                          PlayerData& r = PlayerData::Instance();
                                          r.SetCrystals(r.Crystals() + reward.Coin);
                                      }));
            },
            [] { return PlayerData::Instance().Crystals() - 50; });
        Nav::Popup()->Register(params);
        Seconds(0.5f);
        return dynamic_cast<LootBoxPopup*>(Nav::Popup()->ActivePopupView());
    }
    static bool Shown(const GameObject* object) { return object && object->ActiveInHierarchy(); }
    // For references to components: it asks the component's game object, and a reference that
    // yields null counts as not shown.
    template <class T>
    static bool Shown(const WeakRef<T>& part) {
        return part.Get() && part.Get()->GetGameObject()->ActiveInHierarchy();
    }
    int Collected = 0;
};

TEST_F(LootBoxPopupTest, NoThanksLeavesTheBoxShutAndUnpaid) {
    LaunchWithVideo();
    PlayerData::Instance().SetCrystals(250);
    LootBoxPopup* popup = Open(LootableData(40, 1));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->State(), LootBoxPopup::ContainerState::WatchAdToReveal);
    EXPECT_TRUE(Shown(popup->_closedBoxContainer.Get()));
    EXPECT_TRUE(Shown(popup->_adButtonsContainer));
    EXPECT_FALSE(Shown(popup->_collectContainer.Get()));
    EXPECT_FALSE(Shown(popup->_crystalRewardContainer));
    // The last callback in Open takes 50 off the balance, so 250 crystals show as 200.
    EXPECT_EQ(popup->_crystalCounter.Get()->GetText()->Text(), "200")
        << "the balance before the level's reward";
    popup->_noThanksButton.Get()->Click();
    Seconds(0.5f);
    EXPECT_EQ(Nav::Popup()->ActivePopupView(), nullptr);
    EXPECT_EQ(Collected, 0);
    EXPECT_EQ(PlayerData::Instance().Crystals(), 250);
}

TEST_F(LootBoxPopupTest, AWatchedVideoCreditsAtOnceAndRevealsTheReward) {
    LaunchWithVideo();
    const struct {
        const char* Name;
        bool Skin;
    } cases[] = {{"crystals", false}, {"a skin", true}};
    // The reward carries this object's address, so it is declared outside the loop and outlives
    // each popup that shows it.
    CustomizationItem skin(4, 1, "thumbs/skin_4.png", "textures/skin_4.png", "Mint", Color::Hex(0x3DBE6A));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases run in one fixture, so the count of the first has to be cleared.
        Collected = 0;
        PlayerData::Instance().SetCrystals(250);
        LootBoxPopup* popup = Open(c.Skin ? LootableData(&skin) : LootableData(40, 1));
        ASSERT_NE(popup, nullptr);
        popup->_rewardButton.Get()->TargetButton()->Click();
        WatchShownVideo(10.5f);
        // The wait ends as soon as the payment is made, which leaves the popup in the gap before
        // the reveal for the next checks.
        ASSERT_TRUE(RunUntil([&] { return Collected == 1; }, 2)) << "credited the moment the box opens";
        EXPECT_EQ(popup->State(), LootBoxPopup::ContainerState::WatchAdToReveal)
            << "the reveal takes a moment";
        EXPECT_FALSE(Shown(popup->_noThanksButton));
        Seconds(1.2f);
        EXPECT_EQ(popup->State(), LootBoxPopup::ContainerState::Revealed);
        EXPECT_FALSE(Shown(popup->_closedBoxContainer.Get()));
        EXPECT_TRUE(Shown(popup->_collectContainer.Get()));
        EXPECT_EQ(Shown(popup->_skinRewardContainer), c.Skin);
        EXPECT_EQ(Shown(popup->_crystalRewardContainer), !c.Skin);
        if (c.Skin) {
            EXPECT_TRUE(Shown(popup->_okButton)) << "a skin is collected at once";
        } else {
            EXPECT_EQ(popup->_crystalRewardText.Get()->Text(), "+40");
            EXPECT_FALSE(Shown(popup->_okButton)) << "not before the crystals have arrived";
            Seconds(4);
            // The payment made it 290, and less the 50 that is 240, the opening 200 plus the
            // reward of 40.
            EXPECT_EQ(popup->_crystalCounter.Get()->GetText()->Text(), "240");
            EXPECT_TRUE(Shown(popup->_okButton));
        }
        popup->_okButton.Get()->Click();
        Seconds(0.5f);
        EXPECT_EQ(Nav::Popup()->ActivePopupView(), nullptr);
        // Still one: the collect button closes the popup without paying a second time.
        EXPECT_EQ(Collected, 1);
    }
}

}  // namespace
}  // namespace cubeisles::test
