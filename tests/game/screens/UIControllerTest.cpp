// The screen opener: which game-over offer a miss gets, the HUD opened from the player record, and the
// entry points of the rewards economy when the economy has not been made.

#include <gtest/gtest.h>

#include <string>

#include "game/screens/UIController.h"
#include "platform/ui/UiText.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

// Calls the static entry points of UIController and compares the parameters they build with what
// the screens show. The input is shared state, namely the player record, the game configuration
// and the loaded video, so a test sets these before it calls an entry point. The last test makes
// the calls without the economy's controllers and expects logged errors and no open screen.
class UIControllerTest : public ScreensFixture {};

struct RetryCase {
    const char* Name;
    bool CanContinue;
    int ClearedStages;
    bool FreeContinues;
    // When true, the case first waits for a video. A case with false needs to run while none is
    // loaded, so it stands at the head of the table.
    bool Video;
    // The expected result; the fields above are the inputs.
    bool EnforceRetry;
};

TEST_F(UIControllerTest, GameOverEnforcesARetryWhenNoPaidContinueMayBeOffered) {
    LaunchScreens();
    // The second row meets all four conditions: a continue left, a stage past the first, paid
    // continues and a video ready. The stage 2 row is the lowest stage that still passes, and each
    // of the other rows breaks one condition, which is enough to enforce the retry.
    const RetryCase cases[] = {
        {"no video to watch", true, 3, false, false, true},
        {"a continue left on stage 3", true, 3, false, true, false},
        {"stage 2", true, 2, false, true, false},
        {"first stage", true, 1, false, true, true},
        {"continue spent", false, 3, false, true, true},
        {"continues are free", true, 3, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Video) {
            ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoWatchable(QorAd::DefaultKey); }, 5));
        }
        // Checks the precondition in both directions, so the row without a video cannot pass by
        // accident with one already loaded.
        ASSERT_EQ(Ad->IsRewardedVideoWatchable(QorAd::DefaultKey), c.Video);
        PlayerData::Instance().SetCanContinue(c.CanContinue);
        PlayerData::Instance().SetClearedStagesCount(c.ClearedStages);
        GameConfig::Instance().ContinueForFreeEnabled.Value = c.FreeContinues;
        UIController::OpenGameOverView(
            0.4f, [] {}, [] {});
        Seconds(0.5f);
        GameOverPopup* popup = GameOver();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Params()->EnforceRetry, c.EnforceRetry);
        EXPECT_FALSE(popup->Params()->ContinueWithoutAd);
        EXPECT_EQ(Shown(popup->_retryContainer.Get()), c.EnforceRetry);
        // Together with the line above, exactly one of the two containers is visible.
        EXPECT_EQ(Shown(popup->_adContainer.Get()), !c.EnforceRetry);
        EXPECT_EQ(popup->_progressText.Get()->Text(), "40% COMPLETED");
        // The popup is closed before the next row, so that GameOver() there cannot return this
        // row's popup.
        Nav::Popup()->CloseNow();
        Frames(3);
    }
    EXPECT_TRUE(LogContains(LogKind::Warning, "Toggle Banner: True"));
}

TEST_F(UIControllerTest, HudOpensFromThePlayerRecordAfterTheOldScreensClose) {
    LaunchScreens();
    PlayerData::Instance().SetLevel(5);
    PlayerData::Instance().SetClearedStagesCount(2);
    GameConfig::Instance().CustomizationsEnabled.Value = true;
    PlayerData::Instance().SetCrystals(1234);
    // A popup is opened first so that the HUD call has an old screen to close.
    UIController::OpenGameOverViewWithoutAd(0.5f, [] {});
    Seconds(0.5f);
    ASSERT_NE(GameOver(), nullptr);

    int skips = 0;
    UIController::OpenHUDView([&] { ++skips; });
    // Checked before any frame runs. The HUD itself is looked up only after three more frames.
    EXPECT_EQ(Nav::Popup()->ActivePopupView(), nullptr) << "the popup closes at once";
    Frames(3);
    InGamePanel* hud = Hud();
    ASSERT_NE(hud, nullptr);
    const InGamePanelParams& params = *hud->Params();
    EXPECT_EQ(hud->_currentLevelText.Get()->Text(), "5");
    EXPECT_EQ(hud->_nextLevelText.Get()->Text(), "6");
    EXPECT_EQ(params.CompletedStagesCount, 2);
    EXPECT_TRUE(params.ShowSkipLevel);
    EXPECT_FALSE(params.ShowHintHand);
    // The button stays hidden although customizations were switched on above, while the crystal
    // counter is shown.
    EXPECT_FALSE(params.ShowSkinButton) << "no customizations in this build";
    EXPECT_TRUE(Shown(hud->_crystalElement.Get()->GetGameObject()));
    EXPECT_EQ(hud->_crystalElement.Get()->GetText()->Text(), "1,234");
    EXPECT_TRUE(LogContains(LogKind::Warning, "Level controller is NULL!"));
    EXPECT_TRUE(LogContains(LogKind::Warning, "Toggle Banner: True"));

    // Its customization action reaches the economy's entry point, which has no controllers here.
    params.OpenCustomizationPanel();
    EXPECT_TRUE(LogContains(LogKind::Error, "Customization controllers are NOT initialized!"));
    // The failed call leaves the same HUD object on screen.
    EXPECT_EQ(Hud(), hud);
}

TEST_F(UIControllerTest, EconomyEntryPointsOpenNothingWithoutTheEconomy) {
    LaunchScreens(false);
    UIController::OpenCustomizationPanel([] {});
    UIController::OpenLootboxPopup(40);
    UIController::OpenPrizeMachinePopup();
    auto roulette = std::make_shared<ObservableModel<RouletteViewModel>>();
    UIController::InitOrUpdateRoulette(roulette);
    Seconds(0.5f);
    EXPECT_TRUE(LogContains(LogKind::Error, "Customization controllers are NOT initialized!"));
    for (const char* what : {"Loot boxes are NOT initialized!", "Prize machine controller is NULL!"})
        EXPECT_TRUE(LogContains(LogKind::Error, what)) << what;
    // The model starts empty and must stay so: the call may not fill it with a partial roulette.
    EXPECT_EQ(roulette->Data.Items.Count, 0) << "no roulette without its controllers";
    EXPECT_EQ(Nav::Panel()->ActiveView.Get(), nullptr);
    EXPECT_EQ(Nav::Popup()->ActiveView.Get(), nullptr);
    // An empty active view alone could hide a popup still waiting for its turn, so the queue is
    // checked as well.
    EXPECT_TRUE(Nav::Popup()->IsQueueStackEmpty());
}

}  // namespace
}  // namespace cubeisles::test
