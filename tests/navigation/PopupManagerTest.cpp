// The popup wait list and the routine that opens popups: order, the one-physics-step pause after a
// close, panels that keep popups out, force-show, panel changes holding popups back, panels with
// animations of their own, and the dim and blocker around popups.

#include "support/NavigationTest.h"

namespace cubeisles::test {
namespace {

// These tests define their content up front and drive the popup routine frame by frame.
// Registering only adds to the wait list, so a test has to run at least one frame before it can
// expect an active popup.
class PopupManagerTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        DefinePanels({"InGamePanel", "CustomizationPanel", "ShopPanel"});
        DefinePopups({"A", "B", "C", "VictoryPopup", "GameOverPopup"});
    }
    // The blocker and the dim are separate objects, since a popup can go without the dim but still
    // needs the blocker.
    GameObject* Blocker() const { return Popups->PopupRaycastBlocker.Get(); }
    GameObject* Background() const { return Popups->BackgroundImage->GetGameObject(); }
};

TEST_F(PopupManagerTest, QueuedPopupsOpenOneAtATimeTheNextOnePhysicsStepAfterTheClose) {
    // Two step lengths show that the pause follows the physics step and is not a fixed time.
    for (float step : {0.02f, 0.1f}) {
        SCOPED_TRACE(step);
        Time::SetFixedDeltaTime(step);
        // Both rounds use the same popups, so old events are dropped before their times are looked
        // up.
        History.clear();
        Popups->Register("A");
        Popups->Register("B");
        EXPECT_EQ(ActivePopup(), "");
        Frames(1);
        EXPECT_EQ(ActivePopup(), "A") << "the first opens at the end of the next frame";
        EXPECT_EQ(Waiting(), (std::vector<std::string>{"B"}));
        Frames(30);
        Popups->CloseNow();
        const double closed = TimeOf("popup closed A");
        ASSERT_GE(closed, 0);
        // The cast rounds down so that the frames stay inside the step: 0.019 * 60 = 1.14 gives 1
        // frame (0.017 s) for the 0.02 s step, and 0.099 * 60 = 5.94 gives 5 frames (0.083 s) for
        // the 0.1 s step.
        Frames(static_cast<int>((step - 1e-3f) * 60));  // just short of one physics step
        EXPECT_EQ(ActivePopup(), "") << "nothing opens within the physics step";
        FramesUntil("popup opening B");
        const double delay = TimeOf("popup opening B") - closed;
        // For the 0.02 s step the delay must lie between 0.02 and about 0.053 s, for the 0.1 s
        // step between 0.1 and about 0.133 s.
        EXPECT_GE(delay, step - 1e-6);
        EXPECT_LE(delay, step + 2.0 / 60 + 1e-6) << "the step, then the routine's own frame";
        // B is closed and its pause run out, so the next round starts with no popup active or
        // waiting.
        Popups->CloseNow();
        Frames(20);
    }
}

TEST_F(PopupManagerTest, AStackedPopupOpensBeforeThoseWaiting) {
    Popups->Register("A");
    Popups->Register("B");
    // A stacked popup goes to the front of the list, while the two before it were added at the end
    // in the order they came.
    Popups->Register("C", NavigationType::Stack);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"C", "A", "B"}));
    std::vector<std::string> opened;
    for (int i = 0; i < 3; ++i) {
        // Five frames are 0.083 s, enough for the 0.02 s pause after the previous close and the
        // frame in which the next popup opens.
        Frames(5);
        opened.push_back(ActivePopup());
        Popups->CloseNow();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(PopupManagerTest, AfterTheLastPopupClosesAllPopupsClosedIsRaisedAndTheDimAndBlockerGo) {
    int allClosed = 0;
    Popups->AllPopupsClosed.SubscribeForever([&] { ++allClosed; });
    Popups->Register("A");
    Frames(1);
    EXPECT_TRUE(Blocker()->ActiveSelf());
    EXPECT_TRUE(Background()->ActiveSelf());
    EXPECT_EQ(Popups->BackgroundImage->GetColor(), (Color{0.06f, 0.08f, 0.18f, 0.55f}));
    // Unlike CloseNow, this close takes several frames to finish, so the test waits for the closed
    // event.
    Popups->Close();
    FramesUntil("popup closed A");
    // The event is counted some frames after the close, so that raising it twice would show as
    // well.
    Frames(5);
    EXPECT_EQ(allClosed, 1);
    EXPECT_FALSE(Blocker()->ActiveSelf());
    EXPECT_FALSE(Background()->ActiveSelf());
    EXPECT_EQ(Popups->BackgroundImage->GetColor(), (Color{0.06f, 0.08f, 0.18f, 0.55f})) << "colour restored";
}

TEST_F(PopupManagerTest, APopupWithoutBackgroundLeavesTheWorldUndimmed) {
    // The fourth argument is the force-show flag, left off here, and the fifth turns off the dim
    // behind the popup.
    Popups->Register(std::make_shared<PopupParams>("A", NavigationType::Queue, nullptr, false, false));
    Frames(1);
    EXPECT_EQ(ActivePopup(), "A");
    EXPECT_FALSE(Background()->ActiveSelf());
    EXPECT_TRUE(Blocker()->ActiveSelf()) << "still nothing gets past a popup";
}

TEST_F(PopupManagerTest, APanelsBlackListKeepsOtherPopupsWaitingUntilAPanelThatAdmitsThemOpens) {
    // Despite the name, the list holds the popups the panel lets in; others stay in the wait list
    // until another panel opens.
    Popups->SetPanelBlackList("InGamePanel", {"VictoryPopup"});
    Panels->Open("InGamePanel");
    Popups->Register("GameOverPopup");
    Frames(10);
    EXPECT_EQ(ActivePopup(), "") << "the HUD admits only the victory popup";
    EXPECT_FALSE(Blocker()->ActiveSelf());

    Popups->Register("VictoryPopup");
    // The popup the panel admits stands ahead of the one it keeps out although it was registered
    // later, so the blocked one cannot hold it up.
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"VictoryPopup", "GameOverPopup"}));
    Frames(1);
    EXPECT_EQ(ActivePopup(), "VictoryPopup") << "at the end of the frame";
    Popups->CloseNow();
    // Half a second is far longer than the pause after a close, so it is the panel and not the
    // pause that keeps GameOverPopup waiting.
    Frames(30);
    EXPECT_EQ(ActivePopup(), "") << "still on the HUD";

    Panels->ChangePanel(std::make_shared<PanelParams>("ShopPanel"));
    FramesUntil("panel opened ShopPanel");
    Frames(2);
    EXPECT_EQ(ActivePopup(), "GameOverPopup") << "a panel without an entry admits every popup";
}

TEST_F(PopupManagerTest, ForceShowOpensAtTheFrontDespiteThePanelButNotWhilePopupsAreHeldBack) {
    Popups->SetPanelBlackList("InGamePanel", {"VictoryPopup"});
    // An empty list admits no popup at all, which differs from having no entry, where every popup
    // is admitted.
    Popups->SetPanelBlackList("CustomizationPanel", {});
    Panels->Open("InGamePanel");
    Popups->Register(std::make_shared<PopupParams>("GameOverPopup", NavigationType::Queue, nullptr, true));
    Frames(1);
    EXPECT_EQ(ActivePopup(), "GameOverPopup");
    Popups->CloseNow();
    Frames(5);

    // A change of panels holds even a forced popup back until the new panel has opened.
    Panels->ChangePanel(std::make_shared<PanelParams>("CustomizationPanel", NavigationType::Queue,
                                                      PanelTransitionType::Crossfade));
    // The force flag overrides the panel's list but not the hold during a change, so this popup
    // has to wait for the new panel like any other.
    Popups->Register(std::make_shared<PopupParams>("A", NavigationType::Queue, nullptr, true));
    FramesUntil("panel opened CustomizationPanel");
    EXPECT_EQ(ActivePopup(), "") << "held back during the change";
    Frames(2);
    EXPECT_EQ(ActivePopup(), "A") << "forced past a panel that admits nothing";
}

TEST_F(PopupManagerTest, APanelChangeHoldsPopupsBackAndTurnsNewOnesIntoStack) {
    Panels->Open("InGamePanel");
    Panels->ChangePanel(
        std::make_shared<PanelParams>("ShopPanel", NavigationType::Queue, PanelTransitionType::Crossfade));
    EXPECT_FALSE(Popups->ShouldOpenPopup);
    // The test keeps both records because Register changes the type in the caller's own record,
    // which is where the switch to Stack can be seen.
    auto a = std::make_shared<PopupParams>("A");
    auto b = std::make_shared<PopupParams>("B");
    Popups->Register(a);
    Popups->Register(b);
    EXPECT_EQ(a->NavigationType, NavigationType::Stack);
    EXPECT_EQ(b->NavigationType, NavigationType::Stack);
    // Each stacked popup goes to the front, so the one registered last comes out first.
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"B", "A"}));

    FramesUntil("panel opened ShopPanel");
    EXPECT_EQ(ActivePopup(), "") << "nothing opens before the new panel has opened";
    // The hold has ended by the time the panel is reported opened, but the popup itself opens only
    // when its routine next runs, within one frame.
    EXPECT_TRUE(Popups->ShouldOpenPopup);
    FramesUntil("popup opening B");
    EXPECT_LE(TimeOf("popup opening B") - TimeOf("panel opened ShopPanel"), 1.0 / 60 + 1e-6);
}

TEST_F(PopupManagerTest, ChangingToTheShownPanelDoesNothingAndFromNoPanelOpensAtOnce) {
    // There is no panel to close, so the new one opens inside this call and no frame is needed
    // before the checks.
    Panels->ChangePanel(std::make_shared<PanelParams>("InGamePanel"));
    EXPECT_TRUE(Panels->CompareActiveContentType("InGamePanel")) << "at once";
    EXPECT_TRUE(Happened("panel opened InGamePanel"));
    EXPECT_TRUE(Popups->ShouldOpenPopup);
    History.clear();
    // The panel is the one already shown, so asking for a slide makes no difference. The second
    // that follows would be long enough for a whole slide, and no event of any kind may appear in
    // it.
    Panels->ChangePanel(
        std::make_shared<PanelParams>("InGamePanel", NavigationType::Queue, PanelTransitionType::Slide));
    Frames(60);
    EXPECT_TRUE(History.empty());
    EXPECT_TRUE(Popups->ShouldOpenPopup);
    EXPECT_TRUE(Panels->CompareActiveContentType("InGamePanel"));
}

TEST_F(PopupManagerTest, APanelThatCannotOpenDoesNotHoldPopupsBackForGood) {
    Panels->Open("InGamePanel");
    // MissingPanel is not defined. The old panel is closed before the new one fails to open, which
    // leaves no panel active, and the hold on popups must still be lifted or none would ever open
    // again.
    Panels->ChangePanel(std::make_shared<PanelParams>("MissingPanel"));
    Frames(5);
    EXPECT_FALSE(Panels->ActiveView);
    EXPECT_TRUE(Popups->ShouldOpenPopup);
    Popups->Register("A");
    Frames(1);
    EXPECT_EQ(ActivePopup(), "A");
}

TEST_F(PopupManagerTest, APopupThatCannotOpenIsSkippedAndLeavesNoBlockerBehind) {
    // This type has no definition, so its turn fails; the routine must go on to "A" rather than
    // stop there.
    Popups->Register("MissingPopup");
    Popups->Register("A");
    Frames(3);
    EXPECT_EQ(ActivePopup(), "A");
    Popups->CloseNow();
    // Now no popup follows the one that fails, so nothing else would clear a blocker raised for
    // it, and touches would stay blocked with no popup on screen.
    Popups->Register("MissingPopup");
    Frames(5);
    EXPECT_FALSE(Blocker()->ActiveSelf()) << "the game stays touchable";
}

TEST_F(PopupManagerTest, PopupsWaitForThePanelsOwnAnimations) {
    DefinePanels<AnimatedPanel>({"VictoryPanel"});
    Panels->Open("VictoryPanel");
    Popups->Register("A");
    // Without an animating panel the popup would open after one frame, so 30 frames without one
    // show that the panel is holding it back.
    Frames(30);
    EXPECT_EQ(ActivePopup(), "");
    dynamic_cast<AnimatedPanel*>(Panels->ActivePanelView())->Finish(false);
    Frames(1);
    EXPECT_EQ(ActivePopup(), "A");
}

TEST_F(PopupManagerTest, RegistrationsAreAnnouncedAndNoDuplicatePopupsAreCheckedAgainstTheActiveOneToo) {
    int incoming = 0;
    Popups->IncomingPopupScreen.SubscribeForever([&] { ++incoming; });
    Popups->SetNoDuplicateList({"A"});
    Popups->Register("A");
    Popups->Register("B");
    Popups->Register("B");  // not on the list: may wait twice
    // This frame opens "A", which takes it off the wait list. The next registration of it can
    // therefore be refused only by comparing it with the active popup.
    Frames(1);
    Popups->Register("A");
    // The two registrations of "B" and the first of "A" count; the refused one is not announced.
    EXPECT_EQ(incoming, 3);
    EXPECT_EQ(Lines("Same content with type A exists in queue. Discarding...").size(), 1u);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"B", "B"}));
    EXPECT_TRUE(Popups->ExistsInQueue("B"));
    Popups->EmptyQueue();
    EXPECT_TRUE(Popups->IsQueueStackEmpty());
}

TEST_F(PopupManagerTest, APopupSortsFiveAboveItsManagersCanvas) {
    Popups->Register("A");
    Frames(1);
    // The expected order is taken from the manager's own canvas, so the check holds for whatever
    // order that canvas has.
    const int parent = Popups->GetGameObject()->GetComponent<Canvas>()->SortingOrder();
    EXPECT_EQ(Popups->CurrentOrder(), parent + 5);
    EXPECT_EQ(Popups->ActivePopupView()->GetGameObject()->GetComponent<Canvas>()->SortingOrder(), parent + 5);
}

TEST_F(PopupManagerTest, TheCloseButtonShowsOnlyWhileThePopupIsFullyOpenAndClosesIt) {
    Popups->AddDefinition<TestPopup>("WithClose", &BuildWithCloseButton);
    Popups->Register("WithClose");
    // One frame makes the popup active but does not finish its pop-in, so the button must still be
    // hidden.
    Frames(1);
    PopupView* popup = Popups->ActivePopupView();
    ASSERT_NE(popup, nullptr);
    Button* close = popup->CloseButton.Get();
    EXPECT_FALSE(close->GetGameObject()->ActiveSelf()) << "hidden while it pops in";
    FramesUntil("popup opened WithClose");
    EXPECT_TRUE(close->GetGameObject()->ActiveSelf());
    close->Click();
    // The button is hidden within the click itself, before any frame runs, while the popup takes
    // further frames to close.
    EXPECT_FALSE(close->GetGameObject()->ActiveSelf()) << "hidden while it shrinks";
    FramesUntil("popup closed WithClose");
    EXPECT_TRUE(Happened("popup closed WithClose"));
}

}  // namespace
}  // namespace cubeisles::test
