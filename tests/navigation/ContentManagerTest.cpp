// What the three managers share: definitions and variations, the active content, closing before doing
// something else, the Nav accessors, and every failure the managers report.

#include <functional>

#include "support/NavigationTest.h"

namespace cubeisles::test {
namespace {

using ContentManagerTest = NavigationTest;

// The cases run in order on the same managers and some rely on what an earlier one left: the
// VictoryPopup queued by the duplicate case is the one that opens in the next, and the overlay
// opened by the second overlay case stays until the last case closes it. Moving, adding or
// removing a case means checking its neighbours.
TEST_F(ContentManagerTest, EveryFailureIsReportedInItsOwnWordsAndLeavesTheStateAlone) {
    DefinePanels({"Hud"});
    DefinePopups({"VictoryPopup", "GameOverPopup"});
    DefineOverlays({"LoadingOverlay", "NoInternetOverlay"});
    // One row of the table: a name for the trace, an action that provokes the failure and judges
    // the outcome, and the exact log line with its kind.
    struct Failure {
        const char* Situation;
        std::function<bool()> Provoke;  ///< returns whether the outcome is the documented one
        LogKind Kind;
        std::string Line;
    };
    const Failure failures[] = {
        {"open with no parameters", [&] { return Popups->Open(std::shared_ptr<PopupParams>()) == nullptr; },
         LogKind::Error, "[ContentManagerBase] : Content Params could NOT be found!"},
        {"content type not defined",
         [&] { return Overlays->Open("ShopOverlay") == nullptr && !Overlays->ActiveView; }, LogKind::Error,
         "[ContentManagerBase] : Content Definition could NOT be found!"},
        {"variation empty",
         [&] {
             // The empty string counts as a failed selection, yet the lookup still returns the
             // Default view. Setting the source to nullptr afterwards keeps this selection from
             // adding its log line to later cases.
             ContentManagerBase::SetUiVariationSource([] { return std::string(); });
             const bool fellBack = Popups->GetView("VictoryPopup") != nullptr;
             ContentManagerBase::SetUiVariationSource(nullptr);
             return fellBack;
         },
         LogKind::Error,
         "[ContentManagerBase] : Selected variation string is null or empty. Fallback to Default."},
        {"variation not defined",
         [&] {
             // Nothing in this test defines "Winter", so the lookup has to fall back to the
             // Default variation and still return a view.
             ContentManagerBase::SetUiVariationSource([] { return std::string("Winter"); });
             const bool fellBack = Popups->GetView("VictoryPopup") != nullptr;
             ContentManagerBase::SetUiVariationSource(nullptr);
             return fellBack;
         },
         LogKind::Error,
         "[ContentManagerBase] : Variation Winter definitions does not exist. Fallback to Default."},
        {"variation missing when adding",
         [&] {
             // An unknown variation is only a warning when adding: it is created, and the
             // definition goes into it. When looking up, as in the case before, it is an error.
             Popups->AddDefinition<TestPopup>("VictoryPopup", &Build<TestPopup>, "Summer");
             return Popups->Variations.count("Summer") == 1 &&
                    Popups->Variations["Summer"].count("VictoryPopup") == 1;
         },
         LogKind::Warning, "[ContentManagerBase] : Variation Summer does not exist. Adding new."},
        {"opened notification without an active view",
         [&] {
             // The notification is sent by hand while no overlay is open, since a normal opening
             // has an active view by then.
             Overlays->ContentOpened();
             return !Overlays->ActiveView;
         },
         LogKind::Error, "[ContentManagerBase] : ActiveView is NULL!"},
        {"second panel without a transition",
         [&] {
             // The first call opens Hud. The second must return null and leave Hud active, because
             // only ChangePanel may replace an open panel.
             Panels->Open("Hud");
             return Panels->Open("Hud") == nullptr && Panels->CompareActiveContentType("Hud");
         },
         LogKind::Error, "[PanelManager] : Hud is ALREADY opened. Close it or use ChangePanel"},
        {"second overlay by content type",
         [&] {
             // The refused overlay must not displace the first, so LoadingOverlay has to be active
             // still after the second call.
             Overlays->Open("LoadingOverlay");
             return Overlays->Open("NoInternetOverlay") == nullptr &&
                    Overlays->CompareActiveContentType("LoadingOverlay");
         },
         LogKind::Error,
         "[ContentManagerBase] : Can NOT open NoInternetOverlay overlay because LoadingOverlay is ALREADY "
         "active!"},
        {"duplicate registration of a no-duplicate popup",
         [&] {
             // No frame runs between the two registrations, so the first is still waiting when the
             // second arrives, and the list must hold the popup once.
             Popups->SetNoDuplicateList({"VictoryPopup"});
             Popups->Register("VictoryPopup");
             Popups->Register("VictoryPopup");
             return Waiting() == std::vector<std::string>{"VictoryPopup"};
         },
         LogKind::Error,
         "[PopupManager] : Same content with type VictoryPopup exists in queue. Discarding..."},
        {"close of a popup that is not the active one",
         [&] {
             // GameOverPopup is defined but not the active popup. The 30 frames give half a second
             // in which a close wrongly applied to VictoryPopup would show.
             Frames(1);  // VictoryPopup opens
             Popups->Close("GameOverPopup");
             Frames(30);
             return ActivePopup() == "VictoryPopup";
         },
         LogKind::Warning, "[PopupManager] : Popup is NOT active: GameOverPopup"},
        {"popup close button with no active popup",
         [&] {
             // This closes the VictoryPopup left open by the case before, at once and without
             // waiting for frames, so the button then finds no active popup.
             Popups->CloseNow();
             Popups->CloseButtonClicked();
             return !Popups->ActiveView;
         },
         LogKind::Error, "[PopupManager] : ActivePopupView is NULL!"},
        {"overlay close button with no active overlay",
         [&] {
             // LoadingOverlay is still open from the second overlay case; the 20 frames leave time
             // for its close to finish before the button is pressed.
             Overlays->Close();
             Frames(20);
             Overlays->CloseButtonClicked();
             return !Overlays->ActiveView;
         },
         LogKind::Error, "[ContentManagerBase] : ActivePopupView is NULL!"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.Situation);
        // The log is emptied for each case so that a line written by an earlier one cannot satisfy
        // the check.
        Logged.clear();
        EXPECT_TRUE(f.Provoke()) << "outcome";
        EXPECT_TRUE(Logs(f.Kind, f.Line)) << "expected: " << f.Line;
    }
}

TEST_F(ContentManagerTest, TheSelectedVariationPicksTheViewAndDefaultIsTheFallback) {
    DefinePopups({"VictoryPopup"});
    // The same key is defined in two variations with different view classes, so the class of the
    // view returned tells which variation was used.
    Popups->AddDefinition<OtherPopup>("VictoryPopup", &Build<OtherPopup>, "Winter");
    std::string variation = "Winter";
    ContentManagerBase::SetUiVariationSource([&] { return variation; });
    EXPECT_NE(dynamic_cast<OtherPopup*>(Popups->GetView("VictoryPopup")), nullptr);
    // The source reads this variable by reference and is asked again on a lookup, so assigning to
    // it is enough to switch the view.
    variation = "Default";
    EXPECT_NE(dynamic_cast<TestPopup*>(Popups->GetView("VictoryPopup")), nullptr);
    EXPECT_EQ(Popups->GetView("VictoryPopup"), Popups->GetView("VictoryPopup")) << "built once, then reused";
    EXPECT_FALSE(Popups->GetView("VictoryPopup")->IsShown()) << "hidden until opened";
}

TEST_F(ContentManagerTest, ASecondDefinitionOfAKeyIsRefusedAndTheFirstStays) {
    DefinePopups({"VictoryPopup"});
    // With no variation named, the definition goes to Default, where the key is already taken. Had
    // it replaced the first one, the cast to TestPopup below would give null.
    Popups->AddDefinition<OtherPopup>("VictoryPopup", &Build<OtherPopup>);
    EXPECT_TRUE(
        Logs(LogKind::Error,
             "[ContentManagerBase] : Content Definition VictoryPopup ALREADY exists in variation Default!"));
    EXPECT_NE(dynamic_cast<TestPopup*>(Popups->GetView("VictoryPopup")), nullptr);
}

TEST_F(ContentManagerTest, InitializeMakesTheViewActiveAndReportsItsOpeningAndClosing) {
    DefineOverlays({"LoadingOverlay"});
    std::vector<std::string> order;
    // The subscription is made before Open because the change is announced during that call, with
    // the content type as its argument.
    Overlays->ActiveViewChanged.SubscribeForever(
        [&](const std::string& t) { order.push_back("changed " + t); });
    auto params = std::make_shared<OverlayParams>("LoadingOverlay", false, true, false);
    OverlayView* view = Overlays->Open(params);
    ASSERT_NE(view, nullptr);
    // Comparing shared pointers compares addresses, so the manager must hold the very record
    // passed in and not a copy.
    EXPECT_EQ(Overlays->ActiveParams, params);
    EXPECT_EQ(Overlays->ActiveOverlayView(), view);
    EXPECT_EQ(order, (std::vector<std::string>{"changed LoadingOverlay"}));
    EXPECT_TRUE(Happened("overlay opening LoadingOverlay"));
    EXPECT_TRUE(Happened("overlay opened LoadingOverlay"));
    EXPECT_TRUE(Logs(LogKind::Info, "[ContentManagerBase] : Content Opened: LoadingOverlay"));
    Overlays->Close();
    EXPECT_TRUE(Happened("overlay closed LoadingOverlay"));
    EXPECT_FALSE(Overlays->ActiveView);
    EXPECT_FALSE(Overlays->ActiveParams);
    // After a close the active view and its record are empty, while the closed view stays
    // reachable as the previous one.
    EXPECT_EQ(Overlays->PreviousOverlayView.Get(), view);
}

TEST_F(ContentManagerTest, CloseAndDoRunsOnePhysicsStepAfterTheCloseOrAtOnceWhenNothingIsActive) {
    DefinePanels({"Hud"});
    int runs = 0;
    Panels->CloseAndDo([&] { ++runs; });
    EXPECT_EQ(runs, 1) << "nothing active: at once";

    Panels->Open("Hud");
    Panels->CloseAndDo([&] { ++runs; });
    EXPECT_TRUE(Happened("panel closed Hud")) << "a panel without a transition closes at once";
    // The close has already been reported, but the action must wait: running it within the same
    // call would leave no physics step between the close and whatever comes next.
    EXPECT_EQ(runs, 1);
    Frames(1);  // 1/60 s: less than the 0.02 s physics step
    EXPECT_EQ(runs, 1);
    // Two frames make 0.033 s, which is past the 0.02 s step, so the action runs now.
    Frames(1);
    EXPECT_EQ(runs, 2);
    Frames(10);
    EXPECT_EQ(runs, 2) << "once";
}

TEST_F(ContentManagerTest, NavFindsTheManagersAndFindsNewOnesAfterTheOldAreGone) {
    EXPECT_EQ(Nav::Panel(), Panels);
    EXPECT_EQ(Nav::Popup(), Popups);
    EXPECT_EQ(Nav::Overlay(), Overlays);
    // The reset removes the managers, so Nav must return null here rather than a pointer it kept.
    // From here on the test uses only Nav and the new navigation object, not the fixture's manager
    // pointers.
    Engine::Reset();
    EXPECT_EQ(Nav::Panel(), nullptr);
    QorNavigation* again = QorNavigation::Create();
    EXPECT_EQ(Nav::Popup(), again->Popups.Get());
    // Without this check the comparison above would also pass if both sides were null.
    EXPECT_NE(Nav::Popup(), nullptr);
}

TEST_F(ContentManagerTest, GetDefinitionFindsTheViewByItsClassOnceTheManagerHasStarted) {
    DefinePanels({"Hud"});
    DefinePanels<AnimatedPanel>({"Shop"});
    // The definitions exist already, but the search by class finds nothing until a frame has let
    // the manager start.
    EXPECT_EQ(Panels->GetDefinition<AnimatedPanel>(), nullptr) << "not started yet";
    Frames(1);
    ASSERT_NE(Panels->GetDefinition<AnimatedPanel>(), nullptr);
    // Two classes are defined, so each search has to pick out the view of its own class; the
    // lookup by type name gives the view to compare with.
    EXPECT_EQ(Panels->GetDefinition<AnimatedPanel>(), Panels->GetPanelView("Shop"));
    EXPECT_EQ(Panels->GetDefinition<TestPanel>(), Panels->GetPanelView("Hud"));
}

}  // namespace
}  // namespace cubeisles::test
