// Pointer routing: presses reach the topmost UI target or else the world, and a gesture stays with
// whoever took its press.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/InputBlocker.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiText.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

// These tests hand the UI presses, drags and releases in screen positions and check who received
// them. The UiInput calls and Tap return true when the UI owns the gesture and false when the
// world does; click counters and a WorldRecorder confirm it from both ends. Ownership is settled
// at the press and holds until the release, so each press needs its release before the next
// gesture starts. Most tests call UiInput directly; one goes through PointerInput and the frame
// loop instead, with UiInput::Route as the router. Buttons sit around the screen's centre at 540,
// 960.
constexpr Vector2 kCentre{540, 960};
// Far below everything the tests place at the centre: a button 200 tall there ends at y 860, and
// this point is at 300.
constexpr Vector2 kBeside{540, 300};

class UiInputTest : public UiTest {};

/// A target that writes down what it was told.
class RecordingTarget : public PointerTarget {
    CUBEISLES_COMPONENT(RecordingTarget)
public:
    // Kept in the order the calls arrived, since the tests compare the whole sequence and not just
    // which calls came.
    std::vector<std::string> Calls;

protected:
    void OnPointerDown(const PointerEventData&) override { Calls.push_back("down"); }
    void OnBeginDrag(const PointerEventData&) override { Calls.push_back("begin"); }
    void OnPointerDrag(const PointerEventData&) override { Calls.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { Calls.push_back("end"); }
    void OnPointerUp(const PointerEventData&) override { Calls.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { Calls.push_back("click"); }
};

TEST_F(UiInputTest, PressOnButtonStaysInUiAndPressBesideReachesWorld) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    ClickCounter counter(button);
    WorldRecorder world;

    EXPECT_TRUE(UiInput::PointerDown(kCentre));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(UiInput::PointerUp(kCentre));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_TRUE(world.events.empty());

    EXPECT_FALSE(UiInput::PointerDown(kBeside));
    EXPECT_FALSE(UiInput::PointerDrag(kBeside + Vector2{30, 0}));
    EXPECT_FALSE(UiInput::PointerUp(kBeside + Vector2{30, 0}));
    EXPECT_EQ(counter.clicks, 1);
    // An assertion that stops the test, because the lines below index into the events.
    ASSERT_EQ(world.events.size(), 3u);
    EXPECT_EQ(world.events[0].Phase, PointerPhase::Down);
    EXPECT_EQ(world.events[1].Phase, PointerPhase::Drag);
    EXPECT_EQ(world.events[2].Phase, PointerPhase::Up);
    EXPECT_EQ(world.events[2].Position, (kBeside + Vector2{30, 0}));
    // The press position stays where the gesture began, while the position follows the pointer to
    // 570, 300.
    EXPECT_EQ(world.events[2].PressPosition, kBeside);
    EXPECT_EQ(world.events[1].Delta, (Vector2{30, 0}));

    // An edge pixel of the button still counts as the button.
    EXPECT_TRUE(Tap({740, 1060}));
    // The button reaches 200 right and 100 up from 540, 960, so 740, 1060 is its very corner and
    // 741 is one pixel outside.
    EXPECT_FALSE(Tap({741, 1060}));
}

TEST_F(UiInputTest, InputBlockerSwallowsPressesOverEverythingUnderIt) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    // Made after the button under the same parent, so it lies on top of it. Its colour has zero
    // alpha: blocking does not depend on being seen.
    InputBlocker* blocker = Ui::CreateBlocker("Blocker", canvas->Node(), Color{0, 0, 0, 0});
    ClickCounter counter(button);
    WorldRecorder world;

    EXPECT_TRUE(Tap(kCentre));
    EXPECT_TRUE(UiInput::PointerDown(kBeside));
    EXPECT_TRUE(UiInput::PointerDrag(kBeside + Vector2{50, 0}));  // the swallowed gesture stays swallowed
    EXPECT_TRUE(UiInput::PointerUp(kBeside + Vector2{50, 0}));
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(world.events.empty());
    // Presses are counted, not events: one for the tap and one for the gesture beside the button,
    // whose drag and release add nothing.
    EXPECT_EQ(blocker->SwallowedCount(), 2);

    // With the blocker out of the way the same two places behave differently: the centre clicks
    // the button and the point beside it falls through to the world.
    blocker->GetGameObject()->SetActive(false);
    EXPECT_TRUE(Tap(kCentre));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(Tap(kBeside));
}

TEST_F(UiInputTest, HiddenNodesTakeNoInput) {
    struct Case {
        const char* name;
        // Gets both nodes, so a case can hide the button itself or something above it in the tree.
        std::function<void(RectNode& parent, Button& button)> hide;
    };
    const Case cases[] = {
        {"button not visible", [](RectNode&, Button& b) { NodeOf(&b)->SetVisible(false); }},
        {"parent not visible", [](RectNode& p, Button&) { p.SetVisible(false); }},
        {"button inactive", [](RectNode&, Button& b) { b.GetGameObject()->SetActive(false); }},
        {"parent inactive", [](RectNode& p, Button&) { p.GetGameObject()->SetActive(false); }},
        {"input off on the parent", [](RectNode& p, Button&) { p.SetInputEnabled(false); }},
        {"button component off", [](RectNode&, Button& b) { b.SetEnabled(false); }},
        {"canvas off", [](RectNode& p, Button&) { p.GetCanvas()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own tree from a fresh engine, so nothing left by the case before
        // can take or block the tap.
        Engine::Reset();
        Canvas* canvas = Ui::CreateCanvas("Ui");
        RectNode* panel = Ui::CreateNode("Panel", canvas->Node());
        // The panel fills the canvas, which puts the button's centre at the screen's centre.
        // Without the hiding step, the tap below would click it.
        panel->Stretch();
        Button* button = MakeButton("Button", panel, {0, 0}, {400, 200});
        ClickCounter counter(button);
        WorldRecorder world;
        c.hide(*panel, *button);
        EXPECT_FALSE(Tap(kCentre));
        EXPECT_EQ(counter.clicks, 0);
        // A tap is a press and a release, so two events show that the world received the whole
        // gesture and it was not merely dropped.
        EXPECT_EQ(world.events.size(), 2u);
    }
}

TEST_F(UiInputTest, TransparentTargetsStillBlockAndUnmarkedGraphicsDoNot) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    // A fully faded background of a popup: still a wall for presses.
    UiImage* background = Ui::CreateImage("Background", canvas->Node(), Color{0, 0, 0, 0.5f}, {1080, 1920});
    background->SetRaycastTarget(true);
    // Alpha 0 stops a node being drawn but not being hit, unlike SetVisible(false), which stops
    // both.
    NodeOf(background)->SetAlpha(0);
    WorldRecorder world;
    EXPECT_TRUE(Tap(kCentre));

    // A decoration over the world (not a raycast target) lets presses through.
    background->SetRaycastTarget(false);
    EXPECT_FALSE(Tap(kCentre));
    // Both events come from the second tap; had the first leaked through the faded background,
    // there would be four.
    EXPECT_EQ(world.events.size(), 2u);
}

TEST_F(UiInputTest, TopmostTargetWinsBySortingOrderThenDrawOrder) {
    Canvas* high = Ui::CreateCanvas("High", 5);
    Canvas* low = Ui::CreateCanvas("Low", 1);  // made later, but below
    Button* onHigh = MakeButton("OnHigh", high->Node(), {0, 0}, {400, 200});
    Button* under = MakeButton("Under", low->Node(), {0, 0}, {400, 200});
    Button* over = MakeButton("Over", low->Node(), {0, 0}, {400, 200});  // later sibling: drawn on top
    ClickCounter highClicks(onHigh), underClicks(under), overClicks(over);

    Tap(kCentre);
    EXPECT_EQ(highClicks.clicks, 1);

    // Now 0 against the low canvas's 1, so the low canvas is in front. Within it the later sibling
    // wins, and the button under it hears nothing.
    high->SetSortingOrder(0);
    Tap(kCentre);
    EXPECT_EQ(overClicks.clicks, 1);
    EXPECT_EQ(underClicks.clicks, 0);

    // A nested canvas draws (and takes input) in its own order, above its later siblings.
    RectNode* popup = Ui::CreateNode("Popup", NodeOf(under));
    // As a plain child of the lower button, the popup would stay beneath the later sibling. Its
    // own canvas with order 9 lifts it above both that sibling and the canvas it is nested in.
    popup->GetGameObject()->AddComponent<Canvas>()->SetSortingOrder(9);
    Button* inPopup = MakeButton("InPopup", popup, {0, 0}, {100, 100});
    ClickCounter popupClicks(inPopup);
    Tap(kCentre);
    EXPECT_EQ(popupClicks.clicks, 1);
    // Still 1 from the tap before: a press goes to one target, not to each one beneath the
    // pointer.
    EXPECT_EQ(overClicks.clicks, 1);
}

TEST_F(UiInputTest, PressOnLabelReachesTheButton) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button =
        Ui::CreatePillButton("Go", canvas->Node(), "GO", Color{0, 1, 0, 1}, Color{0, 0.5f, 0, 1}, {400, 160});
    Ui::ButtonLabel(*button)->SetRaycastTarget(true);  // the label is hit first, and passes it up
    ClickCounter counter(button);
    EXPECT_TRUE(Tap(kCentre));
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiInputTest, GestureStaysWithWhoeverTookThePress) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    ClickCounter counter(button);
    WorldRecorder world;

    // An aim that starts in the world and sweeps across the button stays an aim.
    UiInput::PointerDown(kBeside);
    EXPECT_FALSE(UiInput::PointerDrag(kCentre));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(UiInput::PointerUp(kCentre));
    EXPECT_EQ(counter.clicks, 0);
    // Down, drag and up all went to the world, even though the last two happened over the button.
    EXPECT_EQ(world.events.size(), 3u);

    // A press that slides off the button and is released elsewhere is no click, and not the world's.
    UiInput::PointerDown(kCentre);
    EXPECT_TRUE(UiInput::PointerDrag(kBeside));
    EXPECT_TRUE(UiInput::PointerUp(kBeside));
    EXPECT_EQ(counter.clicks, 0);
    // Unchanged at 3, since the UI kept the whole gesture, including the part outside the button.
    EXPECT_EQ(world.events.size(), 3u);

    // Sliding back on before the release clicks after all.
    UiInput::PointerDown(kCentre);
    UiInput::PointerDrag(kBeside);
    UiInput::PointerDrag(kCentre + Vector2{5, 5});
    UiInput::PointerUp(kCentre + Vector2{5, 5});
    // Only the place of the release decides the click; having left the button on the way does not
    // spoil it.
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiInputTest, TargetsHearDragBeginOncePastTheThresholdAndClickOnlyOverThemselves) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* tile = Ui::CreateNode("Tile", canvas->Node());
    tile->SetSize({300, 300});
    // The tile has no image, so the component alone makes it a target, over the node's 300 x 300
    // area.
    auto* target = tile->GetGameObject()->AddComponent<RecordingTarget>();

    UiInput::PointerDown(kCentre);
    UiInput::PointerDrag(kCentre + Vector2{4, 0});   // under the 10 px threshold
    UiInput::PointerDrag(kCentre + Vector2{12, 0});  // past it
    UiInput::PointerDrag(kCentre + Vector2{20, 0});
    UiInput::PointerUp(kCentre + Vector2{20, 0});
    // The 4 px move gives a plain drag. The 12 px move crosses the threshold, so begin comes just
    // before its drag, and the third move does not repeat it. On release, up comes before end and
    // click comes last: having dragged does not prevent a click while the pointer is still over
    // the tile, here 20 px from the centre of a tile reaching 150.
    EXPECT_EQ(target->Calls,
              (std::vector<std::string>{"down", "drag", "begin", "drag", "drag", "up", "end", "click"}));

    target->Calls.clear();
    UiInput::PointerDown(kCentre);
    UiInput::PointerUp(kBeside);
    // The release is far outside the tile, so there is no click. No drag was sent, so begin and
    // end are absent too, however far away the release lands.
    EXPECT_EQ(target->Calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiInputTest, NonInteractableButtonSwallowsPressesWithoutClickingOrPressing) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    ClickCounter counter(button);
    int pressed = 0;
    // Counted apart from clicks, since a button could refuse the click and still announce the
    // press.
    button->Pressed.SubscribeForever([&] { ++pressed; });
    button->SetInteractable(false);
    WorldRecorder world;

    // A button that cannot be used still takes the press, so the world behind it does not react.
    EXPECT_TRUE(UiInput::PointerDown(kCentre));
    EXPECT_FALSE(button->IsPressed());
    UiInput::PointerUp(kCentre);
    // Clicking from code is refused as well, not only clicking with the pointer.
    button->Click();
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(world.events.empty());

    button->SetInteractable(true);
    Tap(kCentre);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(pressed, 1);
}

TEST_F(UiInputTest, ThroughTheFrameLoopAWorldPressIsRaisedOnceAndAUiPressNever) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    ClickCounter counter(button);
    WorldRecorder world;
    PointerInput& input = PointerInput::Instance();
    input.SetRouter(&UiInput::Route);

    // Both gestures are handed over before a single frame runs, so five steps must be routed
    // within one frame, in order and each to its own owner.
    input.Press(kCentre);
    input.Release(kCentre);
    input.Press(kBeside);
    input.Move(kBeside + Vector2{30, 0});
    input.Release(kBeside + Vector2{30, 0});
    Frames(1);
    // The input instance is shared, so the router is taken off again once the frame has run.
    input.SetRouter(nullptr);

    EXPECT_EQ(counter.clicks, 1);
    ASSERT_EQ(world.events.size(), 3u) << "one event per step of the world's gesture, none for the button's";
    EXPECT_EQ(world.events[0].Phase, PointerPhase::Down);
    EXPECT_EQ(world.events[2].Phase, PointerPhase::Up);
    EXPECT_EQ(world.events[2].PressPosition, kBeside);
}

TEST_F(UiInputTest, HitTestFollowsScaleAndRotation) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* panel = Ui::CreateNode("Panel", canvas->Node());
    Button* button = MakeButton("Button", panel, {0, 0}, {400, 100});

    panel->SetScale(0.5f);  // 200 x 50 around the centre
    EXPECT_TRUE(Tap(kCentre + Vector2{95, 0}));
    // At half scale the button reaches 100 to each side, so 95 hits and 150 misses. At full size
    // it reaches 200 and 150 would have hit.
    EXPECT_FALSE(Tap(kCentre + Vector2{150, 0}));

    panel->SetScale(1);
    // The panel is back at full scale, so only the turn matters. The button now reaches 50
    // sideways and 200 up, which swaps the results of an unturned one: 150 up hits and 150
    // sideways misses.
    NodeOf(button)->SetRotation(90);  // stands upright: 100 wide, 400 tall
    EXPECT_TRUE(Tap(kCentre + Vector2{0, 150}));
    EXPECT_FALSE(Tap(kCentre + Vector2{150, 0}));

    NodeOf(button)->SetScale(0);  // scaled away: nothing to hit
    EXPECT_FALSE(Tap(kCentre));
}

TEST_F(UiInputTest, ButtonSwitchedOffMidPressForgetsThePress) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    ClickCounter counter(button);
    UiInput::PointerDown(kCentre);
    button->GetGameObject()->SetActive(false);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(UiInput::PointerUp(kCentre));  // the gesture is still the UI's, with nobody to click
    // Switched on again only after the release, so the test also shows that the old press does not
    // come back as a click.
    button->GetGameObject()->SetActive(true);
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(NodeOf(button)->Frame().ToScreen.A, 1.0f);  // no squash left behind
}

}  // namespace
}  // namespace cubeisles::test
