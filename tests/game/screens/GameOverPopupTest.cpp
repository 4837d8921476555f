// The game-over popup: how the share of the level done is written, the paid continue whose countdown a
// left-early video does not stop and whose watched video does, and the free continue.

#include <gtest/gtest.h>

#include "ads/CountdownRewardedVideoButtonElement.h"
#include "ads/CustomRewardedVideoButton.h"
#include "game/screens/UIController.h"
#include "platform/ui/UiText.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

// Opens the game-over popup through UIController and checks its progress display, its paid
// continue and its free continue. The callbacks handed to the popup only raise Continues and
// Restarts, so the tests read those counters, the logged warnings and the popup's own parts. A
// launch has to come before the popup is opened, and half a second is run before the view is
// looked up, which counts towards the later timings.
class GameOverPopupTest : public ScreensFixture {
protected:
    /// A miss on the third stage with a continue left: the paid offer.
    GameOverPopup* OpenPaid(float progress) {
        PlayerData::Instance().SetCanContinue(true);
        PlayerData::Instance().SetClearedStagesCount(3);
        UIController::OpenGameOverView(
            progress, [this] { ++Continues; }, [this] { ++Restarts; });
        Seconds(0.5f);
        return GameOver();
    }
    // googletest builds a new fixture for each test, so both counters start at zero without a
    // reset.
    int Continues = 0, Restarts = 0;
};

struct ProgressCase {
    float Progress;
    const char* Text;
};

TEST_F(GameOverPopupTest, ProgressIsRoundedToTheNearestWholePercentHalvesToEven) {
    // The first three values are exact in binary, so they are true ties: 12.5 goes down to 12,
    // 37.5 up to 38 and 62.5 down to 62. Rounding halves up would give 13 and 63, cutting off
    // would give 37.
    const ProgressCase cases[] = {{0.125f, "12% COMPLETED"}, {0.375f, "38% COMPLETED"},
                                  {0.625f, "62% COMPLETED"}, {0.0f, "0% COMPLETED"},
                                  {0.5f, "50% COMPLETED"},   {1.0f, "100% COMPLETED"},
                                  {0.334f, "33% COMPLETED"}, {0.666f, "67% COMPLETED"}};
    for (const auto& c : cases) EXPECT_EQ(GameOverPopup::ProgressText(c.Progress), c.Text) << c.Progress;

    LaunchScreens(false);
    UIController::OpenGameOverViewWithoutAd(0.375f, [] {});
    Seconds(0.5f);
    ASSERT_NE(GameOver(), nullptr);
    EXPECT_EQ(GameOver()->_progressText.Get()->Text(), "38% COMPLETED");
    // The bar keeps the exact share while the text is rounded; a fill of 0.38 would miss this
    // tolerance.
    EXPECT_NEAR(GameOver()->_progressFill.Get()->Scale().x, 0.375f, 1e-4f);
}

TEST_F(GameOverPopupTest, LeftEarlyVideoKeepsTheCountdownWhoseEndRestartsTheLevel) {
    LaunchWithVideo();
    GameOverPopup* popup = OpenPaid(0.5f);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->Params()->EnforceRetry);
    ASSERT_TRUE(Shown(popup->_adContainer.Get()));
    CountdownRewardedVideoButtonElement* countdown = popup->_countdownContinueButton.Get();
    Seconds(1);
    const float before = countdown->GetCountdownRemainingTime();
    EXPECT_LT(before, GameOverPopup::CountdownSeconds - 1.0f);

    popup->_continueButton.Get()->TargetButton()->Click();
    WatchShownVideo(3);
    Seconds(0.5f);
    EXPECT_EQ(PlatformWarnings("[DBG] RewardedVideoFinished! result: Aborted"), 1);
    // The half second run since the video would by itself take more than 0.1 off a running
    // countdown, so it must still be held here.
    EXPECT_NEAR(countdown->GetCountdownRemainingTime(), before, 0.1f) << "the countdown stood still";
    EXPECT_EQ(Continues, 0);
    ASSERT_TRUE(RunUntil([&] { return Restarts > 0; }, 10));
    EXPECT_EQ(PlatformWarnings("[DBG] Restart was invoked!"), 1);
    EXPECT_EQ(Continues, 0);
    EXPECT_EQ(Restarts, 1);
}

TEST_F(GameOverPopupTest, WatchedVideoContinuesAndTheCountdownNoLongerRestarts) {
    LaunchWithVideo();
    GameOverPopup* popup = OpenPaid(0.75f);
    ASSERT_NE(popup, nullptr);
    Seconds(3.2f);
    EXPECT_TRUE(Shown(popup->_noThanksButton.Get()->GetGameObject()));
    popup->_continueButton.Get()->TargetButton()->Click();
    WatchShownVideo(10.5f);
    Seconds(0.5f);
    EXPECT_EQ(PlatformWarnings("[DBG] RewardedVideoFinished! result: Watched"), 1);
    EXPECT_EQ(Continues, 1);
    EXPECT_FALSE(Shown(popup->_noThanksButton.Get()->GetGameObject()));

    // Even a countdown that runs out now leaves the level alone.
    popup->_countdownContinueButton.Get()->RemainingTime = 0;
    Frames(3);
    EXPECT_EQ(Restarts, 0);
    EXPECT_EQ(Continues, 1);
}

TEST_F(GameOverPopupTest, FreeContinueGoesOnOnceAndItsNoThanksDoesNothing) {
    LaunchScreens(false);
    UIController::OpenGameOverViewWithoutAd(0.25f, [this] { ++Continues; });
    Seconds(0.5f);
    GameOverPopup* popup = GameOver();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup->_continueWithoutAdContainer.Get()));
    EXPECT_FALSE(Shown(popup->_adContainer.Get()));
    EXPECT_FALSE(Shown(popup->_retryContainer.Get()));
    Button* noThanks = popup->_noThanksButton.Get();
    EXPECT_FALSE(Shown(noThanks->GetGameObject()));
    Seconds(2.3f);  // 2.8 s after opening
    EXPECT_FALSE(Shown(noThanks->GetGameObject()));
    // The button appears between 2.8 s and 3.1 s after opening: 0.5 + 2.3 s still finds it hidden,
    // 0.3 s more finds it shown.
    Seconds(0.3f);
    ASSERT_TRUE(Shown(noThanks->GetGameObject()));

    noThanks->Click();
    // This popup was given no restart callback, so the warning is what shows that the click
    // arrived.
    EXPECT_EQ(PlatformWarnings("[DBG] Restart was invoked!"), 1);
    EXPECT_EQ(Continues, 0);
    EXPECT_EQ(GameOver(), popup) << "still waiting for the player";

    Button* free = popup->_continueWithoutAdButton.Get();
    free->Click();
    // No frame is run between the two clicks, so the first one must itself shut out the second.
    free->Click();
    EXPECT_EQ(Continues, 1);
    EXPECT_FALSE(free->Interactable());
}

}  // namespace
}  // namespace cubeisles::test
