// The sample screens (what the demonstration shows), the loading overlay the game reuses, the
// game-master client's loading-overlay seam, and the demonstration's timeline.

#include "app/NavLoadingOverlay.h"
#include "app/NavigationDemo.h"
#include "game/screens/LoadingOverlay.h"
#include "navigation/samples/SampleContent.h"
#include "navigation/samples/SamplePanel.h"
#include "navigation/samples/SamplePopup.h"
#include "platform/ui/UiText.h"
#include "support/NavigationTest.h"

namespace cubeisles::test {
namespace {

// Fixture for the sample screens: every test starts with the sample definitions and the sample
// loading overlay already added on top of the base navigation set-up.
class SampleContentTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        SampleContent::AddDefinitions();
        AddSampleLoadingOverlay();
    }
    // Searches the active scene by object name and returns the first match, or null when no button
    // has that name. Names must be unique among the buttons found, or a click may land on another
    // screen's button.
    Button* FindButton(const std::string& name) const {
        std::vector<Button*> buttons;
        Engine::ActiveScene().FindObjectsOfType<Button>(buttons);
        for (Button* b : buttons)
            if (b->GetGameObject()->Name() == name) return b;
        return nullptr;
    }
};

TEST_F(SampleContentTest, ThePanelsButtonsRegisterAPopupShowTheLoadingOverlayAndSwitchPanels) {
    Panels->Open(SampleContent::Panel);
    ASSERT_NE(FindButton("PopupButton"), nullptr);
    FindButton("PopupButton")->Click();
    // One frame after the click the popup is already the active one, although its opening is
    // reported only later, so the two are checked separately.
    Frames(1);
    EXPECT_EQ(ActivePopup(), SampleContent::InfoPopup);
    FramesUntil(std::string("popup opened ") + SampleContent::InfoPopup);
    FindButton("OkButton")->Click();
    // The popup must be reported closed before the next button is used; the steps of this test
    // build on one another.
    FramesUntil(std::string("popup closed ") + SampleContent::InfoPopup);

    FindButton("LoadingButton")->Click();
    // No frame runs between the click and this check, so the overlay has to open inside the click
    // itself.
    EXPECT_TRUE(Overlays->CompareActiveContentType(SampleContent::LoadingOverlay));
    // The extra 0.1 s carries the check past the overlay's last frame instead of onto the
    // boundary.
    Seconds(SamplePanel::LoadingSeconds + 0.1f);
    EXPECT_FALSE(Overlays->ActiveView);

    FindButton("SwitchButton")->Click();
    FramesUntil(std::string("panel opened ") + SampleContent::OtherPanel);
    EXPECT_TRUE(Panels->CompareActiveContentType(SampleContent::OtherPanel));
}

TEST_F(SampleContentTest, TheRewardPopupCountsItsCrystalsUpOnceOpenAndContinueClosesIt) {
    Popups->Register(SampleContent::RewardPopup);
    Frames(1);
    // The cast gives null both when no popup is active and when the active one is of another type,
    // so the assertion below covers both cases.
    auto* popup = dynamic_cast<SamplePopup*>(Popups->ActivePopupView());
    ASSERT_NE(popup, nullptr);
    // The popup is active but still opening here, and the count must not have started yet.
    EXPECT_EQ(popup->Count()->Text(), "+0");
    FramesUntil(std::string("popup opened ") + SampleContent::RewardPopup);
    // At 60 frames a second this is a third of a second, which must stay shorter than CountSeconds
    // for the text to be caught between its two ends.
    Frames(20);
    const std::string midway = popup->Count()->Text();
    EXPECT_NE(midway, "+0");
    EXPECT_NE(midway, "+60") << "counting, not jumping";
    // A full CountSeconds on top of the 20 frames already run, so the count has certainly reached
    // its end.
    Seconds(SamplePopup::CountSeconds);
    EXPECT_EQ(popup->Count()->Text(), "+60");
    FindButton("ContinueButton")->Click();
    FramesUntil(std::string("popup closed ") + SampleContent::RewardPopup);
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(SampleContentTest, TheLoadingOverlayReportsOpenedWhenShownAndClosedWhenItsCloseStarts) {
    // The argument becomes AnimationEnabled, so this overlay is animated.
    OverlayView* overlay = Overlays->Open(std::make_shared<LoadingOverlayParams>(true));
    ASSERT_NE(dynamic_cast<LoadingOverlay*>(overlay), nullptr);
    EXPECT_TRUE(Happened("overlay opened LoadingOverlay")) << "at once, although it pops in";
    EXPECT_TRUE(Overlays->BackgroundImage->GetGameObject()->ActiveSelf()) << "the world is dimmed";
    Frames(30);
    Overlays->Close();
    EXPECT_TRUE(Happened("overlay closed LoadingOverlay")) << "as the close starts";
    EXPECT_TRUE(overlay->IsShown()) << "still shrinking away";
    // 12 frames are 0.2 s, enough for the shrink to finish and hide the view.
    Frames(12);
    EXPECT_FALSE(overlay->IsShown());
}

TEST_F(SampleContentTest, TheSpinnerTurnsOnRealTime) {
    auto* overlay =
        dynamic_cast<LoadingOverlay*>(Overlays->Open(std::make_shared<LoadingOverlayParams>(false)));
    ASSERT_NE(overlay, nullptr);
    // With game time stopped, a spinner driven by scaled time would stand still and the comparison
    // below would fail.
    Time::SetTimeScale(0);
    const float before = overlay->Spinner()->Rotation();
    Frames(10);
    EXPECT_NE(overlay->Spinner()->Rotation(), before);
}

TEST_F(SampleContentTest, TheGameMasterSeamOpensTheLoadingOverlayWithoutAnimationAndClosesIt) {
    NavLoadingOverlay seam;
    EXPECT_FALSE(seam.IsActive());
    seam.Open();
    EXPECT_TRUE(seam.IsActive());
    auto* params = dynamic_cast<OverlayParams*>(Overlays->ActiveParams.get());
    ASSERT_NE(params, nullptr);
    EXPECT_FALSE(params->AnimationEnabled);
    seam.Close();
    EXPECT_FALSE(seam.IsActive());
    EXPECT_FALSE(Overlays->ActiveView);

    Overlays->Open(std::make_shared<OverlayParams>("NoInternetOverlay"));  // undefined here: nothing opens
    Overlays->AddDefinition<TestOverlay>("NoInternetOverlay", &Build<TestOverlay>);
    Overlays->Open("NoInternetOverlay");
    seam.Open();
    // IsActive answers for the loading overlay only, so it is false even though another overlay is
    // showing.
    EXPECT_FALSE(seam.IsActive()) << "an overlay the player must see is not replaced";
    EXPECT_TRUE(Overlays->CompareActiveContentType("NoInternetOverlay"));
}

// Builds on UiTest and not NavigationTest because the demonstration brings its own navigation,
// which the test reaches through Demo.
class NavigationDemoTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Demo = AddNavigationDemo();
    }
    QorNavigation* Demo = nullptr;
};

TEST_F(NavigationDemoTest, ThePanelSlidesInTheLoadingOverlayGoesAndTwoPopupsFollowInLine) {
    // No frame has run yet: the panel and the overlay are both active as soon as the demonstration
    // has been added.
    EXPECT_TRUE(Demo->Panels->CompareActiveContentType(SampleContent::Panel));
    EXPECT_TRUE(Demo->Overlays->CompareActiveContentType(SampleContent::LoadingOverlay));
    // Two seconds of frames take the timeline past the overlay's end and the first popup's whole
    // pop-in, hence the scale of exactly 1 below.
    Engine::Loop().RunFrames(120);
    EXPECT_FALSE(Demo->Overlays->ActiveView);
    EXPECT_TRUE(Demo->Popups->CompareActiveContentType(SampleContent::RewardPopup));
    ASSERT_EQ(Demo->Popups->WaitingPopups().Count(), 1);
    EXPECT_EQ((*Demo->Popups->WaitingPopups().begin())->ContentType, SampleContent::InfoPopup);
    EXPECT_TRUE(Demo->Popups->BackgroundImage->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(Demo->Popups->ActivePopupView()->GetGameObject()->LocalScale().x, 1);

    // Closing the active popup lets the waiting one through; 60 frames leave room for the shrink
    // before it.
    Demo->Popups->Close();
    Engine::Loop().RunFrames(60);
    EXPECT_TRUE(Demo->Popups->CompareActiveContentType(SampleContent::InfoPopup));
}

}  // namespace
}  // namespace cubeisles::test
