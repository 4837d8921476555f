/*
 * Checks how pointer and key input becomes events. The tracker turns presses, moves and releases
 * into Down, Drag and Up events and passes them to its callback at once. PointerInput queues its
 * events until a frame's input stage, where the router sees them first and those it does not claim
 * go on to WorldPointer. PointerInput and KeyboardInput are singletons that outlive each test, so
 * what a test attaches to them has to be detached again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/KeyboardInput.h"
#include "platform/desktop/PointerInput.h"
#include "platform/desktop/PointerTracker.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

struct PointerTrackerTest : ::testing::Test {
    std::vector<PointerEvent> Events;
    // The callback writes to Events, which is declared first so that it is constructed before the
    // tracker and destroyed after it.
    PointerTracker Tracker{[this](const PointerEvent& e) { Events.push_back(e); }};
};

TEST_F(PointerTrackerTest, PressDragReleaseCarryPositionsDeltasAndThePressPoint) {
    Tracker.Press(-1, {10, 20});
    Tracker.Move(-1, {15, 20});
    Tracker.Move(-1, {15, 20});  // no movement: no event
    Tracker.Move(-1, {15, 32});
    Tracker.Release(-1, {16, 33});
    ASSERT_EQ(Events.size(), 4u);
    EXPECT_EQ(Events[0].Phase, PointerPhase::Down);
    EXPECT_EQ(Events[1].Phase, PointerPhase::Drag);
    EXPECT_EQ(Events[1].Delta, Vector2(5, 0));
    EXPECT_EQ(Events[2].Delta, Vector2(0, 12));
    EXPECT_EQ(Events[3].Phase, PointerPhase::Up);
    EXPECT_EQ(Events[3].Position, Vector2(16, 33));
    // The press point stays the same through drags and the release, so a listener can judge a
    // whole gesture by where it began.
    for (const PointerEvent& e : Events) EXPECT_EQ(e.PressPosition, Vector2(10, 20));
}

TEST_F(PointerTrackerTest, StrayMovesReleasesAndRepeatedPressesAreIgnored) {
    Tracker.Move(-1, {1, 1});     // hover
    Tracker.Release(-1, {1, 1});  // release without a press
    Tracker.Press(-1, {2, 2});
    Tracker.Press(-1, {3, 3});  // second press, the release was lost
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].PressPosition, Vector2(2, 2));
}

TEST_F(PointerTrackerTest, MultiTouchOffFollowsOnlyTheFirstFinger) {
    Tracker.SetMultiTouch(false);
    Tracker.Press(0, {0, 0});
    // Finger 0 is still held, so finger 1's press is dropped, and its move and release then belong
    // to no press. Only the press after finger 0 lifts counts, which leaves three events: down 0,
    // up 0, down 1.
    Tracker.Press(1, {50, 50});
    Tracker.Move(1, {60, 60});
    Tracker.Release(1, {60, 60});
    Tracker.Release(0, {5, 5});
    Tracker.Press(1, {70, 70});  // free again
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[0].PointerId, 0);
    EXPECT_EQ(Events[1].PointerId, 0);
    EXPECT_EQ(Events[1].Phase, PointerPhase::Up);
    EXPECT_EQ(Events[2].PointerId, 1);

    Events.clear();
    Tracker.SetMultiTouch(true);
    Tracker.Press(2, {1, 1});
    // Finger 1 is still held from its last press, so finger 2 makes two.
    EXPECT_EQ(Tracker.PressedCount(), 2);
    Events.clear();
    Tracker.CancelAll();  // focus lost mid-drag
    EXPECT_EQ(Tracker.PressedCount(), 0);
    EXPECT_TRUE(Events.empty()) << "no release: it would fire the launcher";
    Tracker.Move(1, {80, 80});
    Tracker.Release(1, {80, 80});
    EXPECT_TRUE(Events.empty()) << "the abandoned gesture stays abandoned";
}

// Windows and touches count y from the top, the screen from the bottom. In the third case the
// drawable has twice the window's size: (100, 200) scales to (200, 400), and 1920 - 400 gives y =
// 1520. Touches come as fractions of the screen: 0.25 * 540 = 135 and 960 - 0.25 * 960 = 720.
TEST(PointerCoordinates, WindowAndTouchPositionsBecomeBottomLeftPixels) {
    struct Case {
        Vector2 Window, WindowSize, Drawable, Expected;
    } cases[] = {
        {{0, 0}, {540, 960}, {540, 960}, {0, 960}},           // top left corner
        {{540, 960}, {540, 960}, {540, 960}, {540, 0}},       // bottom right
        {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // high-density display: points to pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointerTracker::WindowToScreen(c.Window, c.WindowSize, c.Drawable), c.Expected);
    EXPECT_EQ(PointerTracker::TouchToScreen({0.25f, 0.25f}, {540, 960}), Vector2(135, 720));
    // With a window size of zero there is no scale to compute, so the point is only flipped: 960 -
    // 10 = 950.
    EXPECT_EQ(PointerTracker::WindowToScreen({10, 10}, {0, 0}, {540, 960}), Vector2(10, 950))
        << "no size yet";
}

// Collects in World what gets past the router. The subscription is made after the engine's own
// set-up and undone before its tear-down.
class PointerInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _token = PointerInput::Instance().WorldPointer.Subscribe(
            [this](const PointerEvent& e) { World.push_back(e); });
    }
    void TearDown() override {
        // The handler captures this fixture and a router may capture a test's locals, so both are
        // detached before the singleton can call them again.
        _token.Reset();
        PointerInput::Instance().SetRouter(nullptr);
        EngineTest::TearDown();
    }
    std::vector<PointerEvent> World;

private:
    Subscription _token;
};

TEST_F(PointerInputTest, EventsWaitForTheInputStageAndTheRouterSeesThemFirst) {
    PointerInput& input = PointerInput::Instance();
    std::vector<PointerPhase> routed;
    // A UI that claims presses starting in the top half of the screen.
    input.SetRouter([&](const PointerEvent& e) {
        routed.push_back(e.Phase);
        // Claiming by the press point rather than the current position keeps a gesture with one
        // owner: the release of the press at y = 800 is claimed as well. The router therefore sees
        // five events and the world three.
        return e.PressPosition.y > 480;
    });
    input.Press({100, 100});
    input.Move({120, 100});
    input.Release({120, 100});
    input.Press({100, 800});
    input.Release({100, 800});
    EXPECT_TRUE(World.empty()) << "nothing is delivered outside the input stage";
    EXPECT_EQ(input.Pending(), 5u);

    Frames(1);
    EXPECT_EQ(routed.size(), 5u);
    ASSERT_EQ(World.size(), 3u) << "the claimed press never reaches the world";
    EXPECT_EQ(World[2].Phase, PointerPhase::Up);
    EXPECT_EQ(input.Pending(), 0u);
}

TEST_F(PointerInputTest, EventsFedWhileDispatchingWaitForTheNextFrame) {
    PointerInput& input = PointerInput::Instance();
    Subscription t = input.WorldPointer.Subscribe([&](const PointerEvent& e) {
        // This adds to the queue while it is being handed out. The release must wait for the
        // second frame; otherwise handlers that feed events could keep a single frame dispatching
        // without end.
        if (e.Phase == PointerPhase::Down) input.Release(e.Position);
    });
    input.Press({5, 5});
    Frames(1);
    EXPECT_EQ(World.size(), 1u);
    Frames(1);
    EXPECT_EQ(World.size(), 2u);
    t.Reset();
}

TEST_F(PointerInputTest, ACancelArrivesInOrderAndEndsTheGesturesWithoutARelease) {
    PointerInput& input = PointerInput::Instance();
    std::vector<std::string> seen;
    Subscription w = input.WorldPointer.Subscribe([&](const PointerEvent& e) {
        seen.push_back(e.Phase == PointerPhase::Down   ? "down"
                       : e.Phase == PointerPhase::Drag ? "drag"
                                                       : "up");
    });
    Subscription c = input.Cancelled.Subscribe([&] { seen.push_back("cancel"); });
    input.Press({10, 10});
    input.Move({20, 10});
    // The cancel takes its place in the queue behind the down and the drag, so listeners see the
    // gesture before they hear that it ended. The presses are let go as well, which is why the
    // release that follows produces no event.
    input.CancelAll();
    input.Release({20, 10});  // the window's late release of the abandoned press
    input.Press({30, 30});
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag", "cancel", "down"}));
    w.Reset();
    c.Reset();
}

TEST_F(PointerInputTest, AResetForgetsQueuedEventsAndHeldPresses) {
    PointerInput& input = PointerInput::Instance();
    input.Press({5, 5});
    Engine::Reset();
    EXPECT_EQ(input.Pending(), 0u);
    // The release never came, so the reset itself has to let go of the press.
    EXPECT_FALSE(input.IsPressed());
    Frames(1);
    EXPECT_TRUE(World.empty());
}

TEST_F(PointerInputTest, KeysAreRaisedInTheInputStage) {
    std::vector<Key> keys;
    Subscription t = KeyboardInput::Instance().KeyDown.Subscribe([&](Key k) { keys.push_back(k); });
    KeyboardInput::Instance().Press(Key::Space);
    KeyboardInput::Instance().Press(Key::R);
    EXPECT_TRUE(keys.empty());
    Frames(1);
    // Keys wait for the frame like pointer events and keep the order in which they were pressed.
    EXPECT_EQ(keys, (std::vector<Key>{Key::Space, Key::R}));
    t.Reset();
}

}  // namespace
