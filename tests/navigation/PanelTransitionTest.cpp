// Panel transitions: the slide and the crossfade run their tweens on real time for their stated lengths
// and eases, report opened and closed at the moments the transition tables give, and combine the
// closing panel's own type with the next panel's.

#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "support/NavigationTest.h"

namespace cubeisles::test {
namespace {

// Length in seconds of one test frame; the expected positions and times are worked out from it,
// for example 42 frames for a slide of 0.7 s and 18 for a fade of 0.3 s.
constexpr double kFrame = 1.0 / 60;

class PanelTransitionTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        // The definitions must come before the loop, which asks for both views. A view is built
        // once and reused, so the level set on it here still holds when a test opens the panel.
        DefinePanels({"InGamePanel", "CustomizationPanel"});
        // The panel views log their transitions at Debug, under their Info threshold: lower it to read them.
        for (const char* type : {"InGamePanel", "CustomizationPanel"})
            Panels->GetPanelView(type)->Log.DebugLevel = DebugLevels::Debug;
    }
    // The node of the image that covers the screen during a crossfade. Its alpha shows how far the
    // fade has got, and its object is inactive when no crossfade is under way.
    RectNode* Cover() const {
        return Panels->FadeInOutBackgroundImage->GetGameObject()->GetComponent<RectNode>();
    }
    /// The transition lines the panel views wrote since `from`.
    std::vector<std::string> Transitions(std::size_t from = 0) const {
        // Each line is returned without its 22-character prefix, so a test compares just "Slide In
        // Transition". Passing an earlier size of the log as the start skips what was written
        // before that moment.
        std::vector<std::string> found;
        for (std::size_t i = from; i < Logged.size(); ++i) {
            // A line counts if it begins with the panel view's debug prefix and has a space before
            // "Transition". That space matters: "Cleanup OpeningTransition" has none there and is
            // left out.
            const std::string& t = Logged[i].Text;
            if (t.rfind("[DEBUG] [PanelView] : ", 0) == 0 && t.find(" Transition") != std::string::npos)
                found.push_back(t.substr(22));
        }
        return found;
    }
};

TEST_F(PanelTransitionTest, SlideInComesDownFromAboveOverSevenTenthsOfRealTimeAndOpensAsItStarts) {
    Time::SetTimeScale(0);  // real time: the slide plays while the game is paused
    PanelView* panel = Panels->Open("InGamePanel", NavigationType::Queue, PanelTransitionType::Slide);
    ASSERT_NE(panel, nullptr);
    // The panel is placed 1200 above its resting place within the Open call, before the first
    // frame, so it is never seen at its final position before sliding in.
    EXPECT_FLOAT_EQ(panel->GetGameObject()->LocalPosition().y, 1200);
    EXPECT_FALSE(Happened("panel opened InGamePanel"));
    Frames(1);
    EXPECT_TRUE(Happened("panel opened InGamePanel")) << "opened when the slide starts";
    // The position is compared after 1, 11, 21, 31 and 41 frames. t is the share of the 0.7 s that
    // has passed, for example 11 / 60 / 0.7 = 0.26, and the distance still to go is 1200 times
    // what the ease has left.
    for (int frames = 1; frames < 42; frames += 10) {
        const float t = static_cast<float>(frames * kFrame / 0.7);
        EXPECT_NEAR(panel->GetGameObject()->LocalPosition().y, 1200 * (1 - Eases::Evaluate(Ease::OutExpo, t)),
                    0.05f)
            << frames;
        Frames(10);
    }
    Frames(1);  // 42 frames = 0.7 s
    EXPECT_FLOAT_EQ(panel->GetGameObject()->LocalPosition().y, 0);
    EXPECT_FALSE(Tweens::IsTweening(panel->GetGameObject()));
    EXPECT_EQ(Transitions(), (std::vector<std::string>{"Slide In Transition"}));
    EXPECT_TRUE(LogContains(LogKind::Warning, "[DEBUG] [PanelView] : Cleanup OpeningTransition"));
}

TEST_F(PanelTransitionTest, SlideOutReportsTheCloseAsItStartsAndKeepsMoving) {
    PanelView* panel = Panels->Open("InGamePanel", NavigationType::Queue, PanelTransitionType::Slide);
    Frames(60);
    // The panel is tilted by 10 degrees so that the reset of its rotation can be seen; an upright
    // panel would pass the check without any reset.
    panel->GetGameObject()->SetLocalRotation(Quaternion::Euler(0, 0, 10));
    Panels->ChangePanel(std::make_shared<PanelParams>("CustomizationPanel"));
    EXPECT_FALSE(Happened("panel closed InGamePanel"));
    Frames(1);
    EXPECT_TRUE(Happened("panel closed InGamePanel"));
    EXPECT_EQ(panel->GetGameObject()->LocalRotation(), Quaternion::Identity())
        << "rotation reset as it starts";
    // One frame into the slide. Going out, the height grows from 0 with the ease, where coming in
    // it shrank from 1200 with the same ease.
    const float t = static_cast<float>(kFrame / 0.7);
    EXPECT_NEAR(panel->GetGameObject()->LocalPosition().y, 1200 * Eases::Evaluate(Ease::OutExpo, t), 0.05f);
    // With the frame above this makes 42 frames, or 0.7 s, the whole slide. The new panel is
    // active by then, because the close was reported at the start and not at the end.
    Frames(41);
    EXPECT_FLOAT_EQ(panel->GetGameObject()->LocalPosition().y, 1200);
    EXPECT_TRUE(Panels->CompareActiveContentType("CustomizationPanel"));
}

TEST_F(PanelTransitionTest, CrossfadeFadesTheCoverInAndOutOverThreeTenthsEachWithInBack) {
    Panels->Open("InGamePanel");
    Frames(2);
    // Marks the place in the log so that lines from the first opening are not counted as part of
    // the crossfade.
    const std::size_t from = Logged.size();
    Panels->ChangePanel(std::make_shared<PanelParams>("CustomizationPanel", NavigationType::Queue,
                                                      PanelTransitionType::Crossfade));
    EXPECT_TRUE(Cover()->GetGameObject()->ActiveSelf()) << "the cover is shown, transparent, to fade in";
    // The alpha is read after 6 and 12 frames, at 0.1 / 0.3 = 0.33 and 0.2 / 0.3 = 0.67 of the
    // fade. InBack dips below zero early on, so the expected value is clamped to the range an
    // alpha can have.
    for (int frames : {6, 12}) {
        Frames(6);
        EXPECT_NEAR(Cover()->Alpha(),
                    Clamp01(Eases::Evaluate(Ease::InBack, static_cast<float>(frames * kFrame / 0.3))), 1e-4f)
            << frames;
    }
    FramesUntil("panel closed InGamePanel");
    // The time runs from the old panel's opening, so it includes the two frames run before the
    // change as well as the 0.3 s of fading.
    EXPECT_NEAR(TimeOf("panel closed InGamePanel") - TimeOf("panel opening InGamePanel"), 2 * kFrame + 0.3,
                1e-6)
        << "the old panel closes when the cover is opaque";
    EXPECT_FLOAT_EQ(Cover()->Alpha(), 1);
    FramesUntil("panel opened CustomizationPanel");
    EXPECT_FALSE(Cover()->GetGameObject()->ActiveSelf()) << "uncovered, then hidden";
    EXPECT_FLOAT_EQ(Cover()->Alpha(), 0);
    const double uncover =
        TimeOf("panel opened CustomizationPanel") - TimeOf("panel opening CustomizationPanel");
    // The fade in is made in the frame's routine stage and takes that frame's delta too.
    EXPECT_NEAR(uncover, 0.3, kFrame + 1e-6);
    // The closing panel writes the first line and the opening one the second: between them they
    // share one cover, and neither may repeat the other's half.
    EXPECT_EQ(Transitions(from), (std::vector<std::string>{"Fade Out Transition", "Fade In Transition"}));
}

TEST_F(PanelTransitionTest, ACrossfadingPanelOpenedFromNothingFadesOutAndBackIn) {
    Panels->Open("InGamePanel", NavigationType::Queue, PanelTransitionType::Crossfade);
    FramesUntil("panel opened InGamePanel");
    // With no panel to close, the opening panel does both halves itself, 0.3 s to cover and 0.3 s
    // to uncover. The panel is opened before the first frame, so the time of the event is compared
    // with 0.6 directly.
    EXPECT_NEAR(TimeOf("panel opened InGamePanel"), 0.6, kFrame / 2);
    EXPECT_EQ(Transitions(), (std::vector<std::string>{"Fade Out Transition", "Fade In Transition"}));
    EXPECT_FALSE(Cover()->GetGameObject()->ActiveSelf());
}

TEST_F(PanelTransitionTest, TheClosingTransitionDependsOnTheOwnAndTheNextPanelsTypes) {
    using T = PanelTransitionType;
    // One pair of transition types with what the closing panel must do for it.
    struct Case {
        T Own, Next;
        std::vector<std::string> Steps;  ///< closing transition lines, in order
        double ClosedAfter;              ///< seconds from the close to the Closed notification
    };
    // A slide reports the close on the frame it starts, so one frame after the call; no transition
    // reports it within the call; a fade reports it once the cover is opaque.
    const double atStart = kFrame, atOnce = 0, afterFade = 0.3;
    // A next panel with Crossfade makes any of the three closing types fade out only, as the next
    // panel uncovers the screen itself. Otherwise the panel's own type decides, and a closing
    // Crossfade must also fade back in, since nobody else would remove the cover.
    const Case cases[] = {
        {T::Slide, T::None, {"Slide Out Transition"}, atStart},
        {T::Slide, T::Slide, {"Slide Out Transition"}, atStart},
        {T::Slide, T::Crossfade, {"Fade Out Transition"}, afterFade},
        {T::Crossfade, T::None, {"Fade Out Transition", "Fade In Transition"}, afterFade},
        {T::Crossfade, T::Slide, {"Fade Out Transition", "Fade In Transition"}, afterFade},
        {T::Crossfade, T::Crossfade, {"Fade Out Transition"}, afterFade},
        {T::None, T::None, {"None Transition"}, atOnce},
        {T::None, T::Slide, {"None Transition"}, atOnce},
        {T::None, T::Crossfade, {"Fade Out Transition"}, afterFade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.Own)) + " -> " + ToString(c.Next));
        PanelView* panel = Panels->Open("InGamePanel", NavigationType::Queue, c.Own);
        // 60 frames are a full second, longer than the 0.7 s slide and the 0.6 s crossfade, so the
        // opening is over before the close is measured.
        Frames(60);
        // All cases use the same panel, so the events of the opening and of earlier cases are
        // dropped before its close time is looked up.
        History.clear();
        const std::size_t from = Logged.size();
        // The type is set by hand because Close is called here without a next panel that could
        // supply it.
        panel->NextTransitionType = c.Next;
        const double start = Time::RealTime();
        Panels->Close();
        Frames(60);
        EXPECT_NEAR(TimeOf("panel closed InGamePanel") - start, c.ClosedAfter, 1e-6);
        EXPECT_EQ(Transitions(from), c.Steps);
        if (c.Steps.size() == 2) {
            EXPECT_FALSE(Cover()->GetGameObject()->ActiveSelf()) << "uncovered again";
        }
        // Leave the cover as a fresh scene has it.
        Cover()->GetGameObject()->SetActive(false);
    }
}

TEST_F(PanelTransitionTest, NoneToNoneChangesWithoutAnyTweenAndAllowsPopupsAsSoonAsTheNewPanelOpened) {
    Panels->Open("InGamePanel");
    Frames(2);
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
    bool allowedWhenOpened = false;
    // The flag is read inside the handler to catch its value at the moment the panel reports
    // itself opened; reading it after the frame could hide a later release.
    Panels->Opened.SubscribeForever([&](const std::string&) { allowedWhenOpened = Popups->ShouldOpenPopup; });
    Panels->ChangePanel(std::make_shared<PanelParams>("CustomizationPanel"));
    // Popups are held back within the ChangePanel call itself, so none can slip in between the old
    // panel and the new one.
    EXPECT_FALSE(Popups->ShouldOpenPopup);
    EXPECT_TRUE(Happened("panel closed InGamePanel"));
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
    FramesUntil("panel opened CustomizationPanel");
    EXPECT_TRUE(allowedWhenOpened);
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
    EXPECT_NEAR(TimeOf("panel opened CustomizationPanel") - TimeOf("panel closed InGamePanel"), 2 * kFrame,
                1e-6)
        << "one physics step (0.02 s) in 1/60 s frames";
    EXPECT_EQ(Panels->PreviousPanelView.Get(), Panels->GetPanelView("InGamePanel"));
}

TEST_F(PanelTransitionTest, APanelThatSlidOutComesBackToItsPlaceWhenOpenedWithoutASlide) {
    PanelView* panel = Panels->Open("InGamePanel", NavigationType::Queue, PanelTransitionType::Slide);
    Frames(60);
    Panels->ChangePanel(std::make_shared<PanelParams>("CustomizationPanel"));
    // Five frames are 0.083 s of the 0.7 s slide, so its tween is still running when the same
    // panel is asked for again.
    Frames(5);  // the old panel is still sliding away
    Panels->ChangePanel(std::make_shared<PanelParams>("InGamePanel"));
    FramesUntil("panel opened InGamePanel");
    // A further second outlasts what was left of the slide out; if that tween had not been
    // stopped, it would have carried the panel back up to 1200.
    Frames(60);
    EXPECT_EQ(Panels->ActivePanelView(), panel);
    EXPECT_FLOAT_EQ(panel->GetGameObject()->LocalPosition().y, 0);
    EXPECT_TRUE(panel->IsShown());
}

}  // namespace
}  // namespace cubeisles::test
