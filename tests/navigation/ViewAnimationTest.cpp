// Popup and overlay animations: pop in (0.3 → 1 over 0.3 s, OutBack) and shrink out (→ 0.3 over 0.2 s,
// InBack) on game time, the immediate variants, custom opening animations and the close button.

#include <functional>

#include "platform/tween/Ease.h"
#include "support/NavigationTest.h"

namespace cubeisles::test {
namespace {

// Seconds per frame; it must equal the step by which Frames advances, as the expected scales below
// are computed from it.
constexpr double kFrame = 1.0 / 60;

// Defines one popup that has a close button and one overlay, which the tests open by name.
class ViewAnimationTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        Popups->AddDefinition<TestPopup>("VictoryPopup", &BuildWithCloseButton);
        DefineOverlays({"LoadingOverlay"});
    }
    // Reads only x, which is enough as long as the animations scale uniformly.
    static float ScaleOf(ContentBase* view) { return view->GetGameObject()->LocalScale().x; }
};

TEST_F(ViewAnimationTest, PopupsPopInAndShrinkOutOnGameTimeWithTheirEases) {
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        Time::SetTimeScale(timeScale);
        // Happened looks through History, so events left from the first pass would satisfy the
        // second pass's checks too early.
        History.clear();
        PopupView* popup = Popups->Open("VictoryPopup");
        ASSERT_NE(popup, nullptr);
        EXPECT_FLOAT_EQ(ScaleOf(popup), 0.3f);
        // 18 frames at time scale 1 and 36 at 0.5. The added 0.5 rounds to nearest, since the cast
        // truncates and the quotient may fall just under a whole number.
        const int openFrames = static_cast<int>(0.3 / (kFrame * timeScale) + 0.5);
        float highest = 0;
        // Stops one frame short, so that the last frame can be run alone and shown to be the one
        // that reports the opening.
        for (int frame = 1; frame < openFrames; ++frame) {
            Frames(1);
            // Share of the animation done: frame 9 at time scale 1 gives 0.15 / 0.3 = 0.5.
            const float t = static_cast<float>(frame * kFrame * timeScale / 0.3);
            EXPECT_NEAR(ScaleOf(popup), 0.3f + 0.7f * Eases::Evaluate(Ease::OutBack, t), 1e-4f) << frame;
            highest = std::max(highest, ScaleOf(popup));
        }
        // OutBack runs past its end value before settling, which an ease that merely arrives at 1
        // would not do.
        EXPECT_GT(highest, 1.05f) << "the pop-in overshoots";
        EXPECT_FALSE(Happened("popup opened VictoryPopup"));
        Frames(1);
        EXPECT_TRUE(Happened("popup opened VictoryPopup"));
        EXPECT_FLOAT_EQ(ScaleOf(popup), 1);

        Popups->Close();
        // 12 frames at time scale 1 and 24 at 0.5, rounded as above.
        const int closeFrames = static_cast<int>(0.2 / (kFrame * timeScale) + 0.5);
        for (int frame = 1; frame < closeFrames; ++frame) {
            Frames(1);
            const float t = static_cast<float>(frame * kFrame * timeScale / 0.2);
            // InBack starts by going slightly below zero, so the popup first grows a little beyond
            // 1 before it shrinks.
            EXPECT_NEAR(ScaleOf(popup), 1 - 0.7f * Eases::Evaluate(Ease::InBack, t), 1e-4f) << frame;
        }
        EXPECT_FALSE(Happened("popup closed VictoryPopup"));
        EXPECT_TRUE(popup->IsShown());
        Frames(1);
        EXPECT_TRUE(Happened("popup closed VictoryPopup"));
        EXPECT_FALSE(popup->IsShown());
        Frames(10);
    }
}

TEST_F(ViewAnimationTest, ClosePopupNowReportsTheCloseInTheSameCall) {
    bool outcome = false;
    auto params = std::make_shared<PopupParams>("VictoryPopup");
    params->CloseCallback = [&](bool success) { outcome = success; };
    PopupView* popup = Popups->Open(params);
    Frames(5);  // still popping in: the pop-in must not report an opening afterwards
    Popups->CloseNow();
    EXPECT_TRUE(Happened("popup closed VictoryPopup"));
    // The callback receives true, and by this point in the same call.
    EXPECT_TRUE(outcome);
    EXPECT_FALSE(popup->IsShown());
    // Only 13 of the 18 pop-in frames were left, so an animation that had survived the close would
    // have reported by now.
    Frames(30);
    EXPECT_FALSE(Happened("popup opened VictoryPopup"));
    // The close button is shown when the opening completes, which never happened here.
    EXPECT_FALSE(popup->CloseButton->GetGameObject()->ActiveSelf());
}

TEST_F(ViewAnimationTest, ACustomOpeningAnimationKeepsTheCloseButtonHiddenUntilItCallsItsCompletion) {
    // The completion is kept here instead of being called, which puts the end of the opening in
    // the test's hands.
    std::function<void()> finish;
    GameObject* animated = nullptr;
    auto params = std::make_shared<PopupParams>("VictoryPopup", NavigationType::Queue,
                                                [&](GameObject* view, std::function<void()> onDone) {
                                                    animated = view;
                                                    finish = std::move(onDone);
                                                });
    int openCallbacks = 0;
    params->OpenCallback = [&] { ++openCallbacks; };
    PopupView* popup = Popups->Open(params);
    EXPECT_EQ(animated, popup->GetGameObject());
    // Far longer than the standard 0.3 s: time alone must not complete a custom opening.
    Frames(60);
    EXPECT_FALSE(popup->CloseButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Happened("popup opened VictoryPopup"));
    finish();
    EXPECT_TRUE(popup->CloseButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Happened("popup opened VictoryPopup"));
    // A custom animation may call its completion more than once, so the view has to ignore
    // repeats.
    finish();
    EXPECT_EQ(openCallbacks, 1) << "a second completion does nothing";
}

TEST_F(ViewAnimationTest, AnOverlayWithoutAnimationOpensAndClosesInTheSameCall) {
    // The flags are IgnoreCloseButton, ShowBackgroundImage and AnimationEnabled, in that order;
    // the last one being off makes both steps immediate.
    OverlayView* overlay =
        Overlays->Open(std::make_shared<OverlayParams>("LoadingOverlay", false, true, false));
    EXPECT_TRUE(Happened("overlay opened LoadingOverlay"));
    EXPECT_FLOAT_EQ(ScaleOf(overlay), 1);
    Overlays->Close();
    EXPECT_TRUE(Happened("overlay closed LoadingOverlay"));
    EXPECT_FALSE(overlay->IsShown());
}

TEST_F(ViewAnimationTest, AnAnimatedOverlayPopsInAndShrinksOutLikeAPopup) {
    OverlayView* overlay = Overlays->Open("LoadingOverlay");
    EXPECT_FLOAT_EQ(ScaleOf(overlay), 0.3f);
    // Half of the 18 frames, so the ease is read at 0.5.
    Frames(9);
    EXPECT_NEAR(ScaleOf(overlay), 0.3f + 0.7f * Eases::Evaluate(Ease::OutBack, 0.5f), 1e-4f);
    // FramesUntil returns the number of frames it ran; 9 and 9 make up the full 0.3 s.
    EXPECT_EQ(FramesUntil("overlay opened LoadingOverlay"), 9);
    Overlays->Close();
    Frames(6);
    EXPECT_NEAR(ScaleOf(overlay), 1 - 0.7f * Eases::Evaluate(Ease::InBack, 0.5f), 1e-4f);
    // 6 and 6 make 12 frames, the full 0.2 s.
    EXPECT_EQ(FramesUntil("overlay closed LoadingOverlay"), 6);
}

TEST_F(ViewAnimationTest, TheOverlayBackgroundDimsOrStaysTransparentButAlwaysBlocks) {
    UiImage* background = Overlays->BackgroundImage.Get();
    // Read before any overlay opens, because showing one without dimming changes the image's
    // colour.
    const Color dim = background->GetColor();
    Overlays->Open(std::make_shared<OverlayParams>("LoadingOverlay", false, false, false));
    EXPECT_TRUE(background->GetGameObject()->ActiveSelf());
    // The image stays active with zero alpha, so it is invisible but still catches touches;
    // deactivating it would let them through.
    EXPECT_EQ(background->GetColor().a, 0) << "transparent";
    EXPECT_TRUE(Tap(Vector2{540, 300})) << "a touch behind the overlay stops at its background";
    Overlays->Close();
    EXPECT_FALSE(background->GetGameObject()->ActiveSelf());
    EXPECT_EQ(background->GetColor(), dim) << "colour restored";
    Overlays->Open(std::make_shared<OverlayParams>("LoadingOverlay", false, true, false));
    // A dimming overlay after a transparent one must get the original colour back, not the cleared
    // alpha.
    EXPECT_EQ(background->GetColor(), dim);
}

}  // namespace
}  // namespace cubeisles::test
