// The victory popup: the multiplier video that triples the reward while the counters count, one
// continue however often it is pressed, and the messages when what it needs to go on is missing.

#include <gtest/gtest.h>

#include <memory>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "game/screens/UIController.h"
#include "platform/ui/UiText.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

class VictoryPopupTest : public ScreensFixture {
protected:
    /// The record as the session controller makes it: the reward is credited before the popup opens
    /// and the multiplier video credits twice as much again.
    std::shared_ptr<VictoryPopupParams> Record(int level, int earned, bool customization) {
        PlayerData& record = PlayerData::Instance();
        record.SetCrystals(record.Crystals() + earned);
        return std::make_shared<VictoryPopupParams>(
            level, [this] { ++Continues; },
            [earned] {
                PlayerData& r = PlayerData::Instance();
                r.SetCrystals(r.Crystals() + 2 * earned);
            },
            [] { return PlayerData::Instance().Crystals(); }, earned, 3, customization);
    }
    VictoryPopup* Open(const std::shared_ptr<VictoryPopupParams>& params) {
        UIController::OpenVictoryView(params);
        Seconds(0.5f);
        return Victory();
    }
    static std::string TextOf(const WeakRef<CrystalAmountElement>& counter) {
        return counter.Get()->GetText()->Text();
    }
    int Continues = 0;
};

TEST_F(VictoryPopupTest, WatchedMultiplierPaysTwiceTheEarnedAndTheCounterCountsToThreeTimes) {
    LaunchWithVideo();
    PlayerData::Instance().SetCrystals(100);
    VictoryPopup* popup = Open(Record(4, 40, true));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_levelCompletedText.Get()->Text(), "LEVEL 4 COMPLETED");
    EXPECT_EQ(TextOf(popup->_crystalAmountElement), "100");  // the balance before the reward
    EXPECT_EQ(TextOf(popup->_earnedAmountElement), "+40");
    EXPECT_EQ(popup->_x3ClaimLabel.Get()->Text(), "CLAIM x3");
    EXPECT_TRUE(Shown(popup->_adsContainer.Get()));
    EXPECT_FALSE(Shown(popup->_noAdsContainer.Get()));

    popup->_x3ClaimButton.Get()->TargetButton()->Click();
    WatchShownVideo(10.5f);
    Seconds(0.5f);  // the outcome comes a little after the video closes
    ASSERT_TRUE(popup->IsClosing());
    EXPECT_NE(popup->GetGameObject()->GetComponentInChildren<MovingCrystalAnimator>(), nullptr)
        << "crystals fly to the balance";
    EXPECT_EQ(PlayerData::Instance().Crystals(), 140);

    Seconds(1.0f);
    EXPECT_EQ(PlayerData::Instance().Crystals(), 220);  // 40 before the popup, 80 for the video
    EXPECT_EQ(popup->_earnedAmountElement.Get()->QorNumber().LastNumber(), 40);
    EXPECT_EQ(popup->_earnedAmountElement.Get()->QorNumber().Current(), 120);
    Seconds(0.3f);
    EXPECT_EQ(TextOf(popup->_earnedAmountElement), "+120");
    EXPECT_EQ(TextOf(popup->_crystalAmountElement), "220");
    EXPECT_EQ(Continues, 0);
    Seconds(1.1f);  // 2.2 s after the choice
    EXPECT_EQ(Continues, 1);
    Seconds(3);
    EXPECT_EQ(Continues, 1);
}

struct ContinueCase {
    const char* Name;
    bool Customization;
    float ContinuesAfter;  ///< seconds from the press
};

TEST_F(VictoryPopupTest, ContinuePressedTwiceContinuesOnce) {
    LaunchScreens(false);
    const ContinueCase cases[] = {{"plain", false, 0.2f}, {"with crystals", true, 2.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Continues = 0;
        const int before = PlayerData::Instance().Crystals();
        VictoryPopup* popup = Open(Record(7, 50, c.Customization));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->_levelCompletedText.Get()->Text(), "LEVEL 7 COMPLETED");
        EXPECT_EQ(Shown(popup->_crystalAmountElement.Get()->GetGameObject()), c.Customization);
        Button* button = c.Customization ? popup->_continueButton.Get() : popup->_noAdsContinueButton.Get();
        button->Click();
        Frames(2);
        button->Click();
        popup->OnContinueButtonClicked();
        Seconds(c.ContinuesAfter - 0.1f);
        EXPECT_EQ(Continues, 0);
        Seconds(0.2f);
        EXPECT_EQ(Continues, 1);
        Seconds(3);
        EXPECT_EQ(Continues, 1);
        EXPECT_EQ(PlayerData::Instance().Crystals(), before + 50) << "continuing pays nothing more";
        Nav::Popup()->CloseNow();
        Frames(3);
    }
}

TEST_F(VictoryPopupTest, MissingRecordOrContinueActionIsReported) {
    LaunchScreens(false);
    // A record without its continue action.
    auto params = Record(2, 45, false);
    params->ContinueAction = nullptr;
    VictoryPopup* popup = Open(params);
    ASSERT_NE(popup, nullptr);
    popup->OnContinueButtonClicked();
    Seconds(1);
    EXPECT_TRUE(LogContains(LogKind::Error, "Continue Action is NULL!"));
    EXPECT_TRUE(LogContains(LogKind::Error, "Game controller is NULL!"));
    EXPECT_FALSE(LogContains(LogKind::Error, "Victory popup params is NULL!"));

    // A record of another kind under the popup's content type.
    Nav::Popup()->CloseNow();
    Frames(3);
    Logged.clear();
    Nav::Popup()->Register(std::make_shared<PopupParams>(VictoryPopupParams::ContentTypeName));
    Seconds(0.5f);
    ASSERT_EQ(Victory(), popup);
    popup->OnContinueButtonClicked();
    Seconds(1);
    EXPECT_TRUE(LogContains(LogKind::Error, "Victory popup params is NULL!"));
    EXPECT_TRUE(LogContains(LogKind::Error, "Game controller is NULL!"));
}

}  // namespace
}  // namespace cubeisles::test
