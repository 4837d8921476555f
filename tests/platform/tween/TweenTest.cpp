/*
 * Plays single tweens through the shared TweenManager, with every update given by hand, and checks
 * their timing, values, loops, callbacks and handles. A Probe holds the animated value and counts
 * the writes to it, while Calls counts the callbacks it is attached to. A tween reads its start
 * value when it starts and not when it is made, so options and values may still change before the
 * first update. Tweens in one update advance in the order they were made, which the tests on
 * killing from callbacks depend on.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/TweenFixture.h"

using namespace cubeisles;
using namespace cubeisles::tweentest;

namespace {

class TweenTest : public TweenFixture {};

TweenManager& Manager() {
    return TweenManager::Instance();
}

}  // namespace

TEST_F(TweenTest, DelayAndDurationEndOnTheExpectedFrame) {
    struct Case {
        float Duration, Delay, Dt;
        int StartFrame, EndFrame;
    };
    // The frames follow from time divided by dt: with a delay of 0.5 and a duration of 1 at 0.25 a
    // frame, the start is on frame 2 and the end on frame 6. Sums of 1/60 are not exact in float,
    // yet the end must not slip to frame 61. A duration of 0 starts and ends on the same frame.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f / 60, 1, 60}, {0.3f, 0.0f, 0.1f, 1, 3},  {1.0f, 0.5f, 0.25f, 2, 6},
        {0.2f, 0.1f, 1.0f / 60, 6, 18}, {0.0f, 0.0f, 0.25f, 1, 1}, {0.0f, 0.5f, 0.25f, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "duration " << c.Duration << " delay " << c.Delay << " dt " << c.Dt);
        Probe p;
        int startedAt = 0, endedAt = 0, frame = 0;
        Tween t = p.To(10, c.Duration).SetDelay(c.Delay);
        t.OnStart([&] { startedAt = frame; }).OnComplete([&] { endedAt = frame; });
        while (t.IsActive() && frame < 1000) {
            // Counted before the step, so callbacks that run inside it record the frame they
            // belong to, starting from 1.
            ++frame;
            Step(c.Dt);
            if (frame < c.StartFrame) {
                EXPECT_EQ(p.Writes, 0) << "written during the delay";
            }
        }
        EXPECT_EQ(startedAt, c.StartFrame);
        EXPECT_EQ(endedAt, c.EndFrame);
        EXPECT_EQ(frame, c.EndFrame);
        EXPECT_EQ(p.Value, 10.0f);
    }
}

TEST_F(TweenTest, ValueBetweenTheEndsFollowsTheEase) {
    struct Case {
        Ease E;
        float AtHalf;
    };
    // From 0 to 10 over 1 s, read at 0.5 s.
    const Case cases[] = {{Ease::Linear, 5.0f},
                          {Ease::OutBack, 10.876975f},
                          {Ease::InBack, -0.876975f},
                          {Ease::InCubic, 1.25f},
                          {Ease::OutExpo, 9.6875f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Eases::Name(c.E)));
        Probe p;
        p.To(10, 1).SetEase(c.E);
        Step(0.5f);
        EXPECT_NEAR(p.Value, c.AtHalf, 1e-4f);
        Step(0.5f);
        EXPECT_EQ(p.Value, 10.0f);
    }
    // Without SetEase a tween eases out (quadratic).
    Probe p;
    Tweens::To(p.Get(), p.Set(), 10.0f, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(p.Value, 7.5f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType Type;
        std::vector<float> Values;  // after each quarter second
    };
    // At 1 s Restart already shows the start of the second loop, 0, and reaches 10 only when no
    // loop follows. Yoyo ends where it began after two loops, and Incremental adds the change of
    // 10 once per loop.
    const Case cases[] = {
        {LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0}},
        {LoopType::Incremental, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        Probe p;
        Calls calls;
        Tween t = p.To(10, 1).SetLoops(2, c.Type);
        calls.Attach(t);
        for (std::size_t i = 0; i < c.Values.size(); ++i) {
            // Checked before each step, so a tween that ends a frame early fails even if its last
            // value is right.
            EXPECT_TRUE(t.IsActive()) << "frame " << i;
            Step(0.25f);
            EXPECT_NEAR(p.Value, c.Values[i], 1e-5f) << "frame " << i;
        }
        EXPECT_FALSE(t.IsActive());
        // The end of the last loop counts as a step too, in addition to the completion.
        EXPECT_EQ(calls.Step, 2);
        EXPECT_EQ(calls.Complete, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteAtTheEndOfTheirLoop) {
    Probe p;
    Calls calls;
    Tween t = p.To(10, 1).SetLoops(-1, LoopType::Yoyo);
    calls.Attach(t);
    // An endless tween has no total length, which is reported as -1.
    EXPECT_EQ(t.Duration(), -1.0f);
    // 200 frames of 0.5 s are 100 s, so exactly 100 loops end. Loop 100, counted from 0, is even
    // and so runs forwards.
    Step(0.5f, 200);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(calls.Step, 100);
    Step(0.25f);  // a quarter into loop 100, which plays forward
    EXPECT_NEAR(p.Value, 2.5f, 1e-4f);
    // There is no last loop to jump to, so completing lands on the end of the current one, which
    // is 10 for a forward loop.
    t.Complete();
    EXPECT_EQ(p.Value, 10.0f);
    EXPECT_EQ(calls.Complete, 1);
    EXPECT_EQ(calls.Kill, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RelativeEndIsAddedToTheValueReadWhenTheTweenStarts) {
    Probe p;
    p.Value = 3;
    p.To(2, 1).SetRelative();
    p.Value = 4;  // changed after creation, before the first update: the start is read later
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.Value, 5.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.Value, 6.0f);

    Probe q;
    q.To(2, 1).SetRelative().SetDelay(0.5f);
    Step(0.25f);
    q.Value = 10;  // still inside the delay
    // This uses up the rest of the 0.5 s delay, so the start is read after the change to 10 and
    // the end becomes 12.
    Step(0.25f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(q.Value, 12.0f);
}

TEST_F(TweenTest, RealTimeTweensAdvanceWhileGameTimeStandsStill) {
    Probe game, real;
    game.To(10, 1);
    real.To(10, 1).SetRealTime();
    // The first argument is the game-time delta, the second the real one; each tween advances by
    // one of the two.
    Manager().Update(0.0f, 0.5f);
    EXPECT_EQ(game.Value, 0.0f);
    EXPECT_FLOAT_EQ(real.Value, 5.0f);
    Manager().Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(game.Value, 5.0f);
    EXPECT_EQ(real.Value, 10.0f);
    // The real-time tween ended in this update and has already left the count.
    EXPECT_EQ(Manager().Count(), 1u);
    // Negative or broken deltas move nothing.
    Manager().Update(-1.0f, std::nanf(""));
    EXPECT_FLOAT_EQ(game.Value, 5.0f);
}

TEST_F(TweenTest, StartAndCompleteRunOnceInOrder) {
    Probe p;
    std::vector<std::string> order;
    p.To(10, 1)
        .SetLoops(3)
        .OnStart([&] { order.push_back("start"); })
        .OnStepComplete([&] { order.push_back("step"); })
        .OnComplete([&] { order.push_back("complete"); })
        .OnKill([&] { order.push_back("kill"); });
    // 5 s for a tween of 3 s: the spare frames show that nothing is called again after the end.
    // The last loop reports its step before the completion, and the kill comes last.
    Step(0.5f, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "step", "step", "step", "complete", "kill"}));
}

TEST_F(TweenTest, KillLeavesTheValueAndCompleteJumpsToTheEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Probe p;
        Calls calls;
        Tween t = p.To(10, 1);
        calls.Attach(t);
        Step(0.25f);
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(p.Value, complete ? 10.0f : 2.5f);
        EXPECT_EQ(calls.Complete, complete ? 1 : 0);
        // The kill callback marks the end of the tween whichever way it ends, so it runs once in
        // both cases.
        EXPECT_EQ(calls.Kill, 1);
        const int writes = p.Writes;
        Step(0.25f, 4);
        t.Kill(true);  // a dead handle does nothing, not even complete
        EXPECT_EQ(p.Writes, writes);
        EXPECT_EQ(calls.Complete, complete ? 1 : 0);
        EXPECT_EQ(calls.Kill, 1);
    }
    // Completing a tween that never started reads its start, lands on the end and skips OnStart.
    Probe q;
    q.Value = 1;
    Calls calls;
    Tween t = q.To(2, 1).SetRelative();
    calls.Attach(t);
    t.Complete();
    EXPECT_EQ(q.Value, 3.0f);
    EXPECT_EQ(calls.Start, 0);
    EXPECT_EQ(calls.Complete, 1);
}

TEST_F(TweenTest, KillTweensOfATargetLeavesOthersRunning) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // The targets serve only as identities: tweens are matched by the address, and the
        // integers are never read.
        int popup = 0, hud = 0;
        Probe a, b, c;
        a.To(10, 1).SetTarget(&popup);
        b.To(20, 1).SetTarget(&popup);
        c.To(30, 1).SetTarget(&hud);
        Step(0.5f);
        EXPECT_TRUE(Tweens::IsTweening(&popup));
        EXPECT_EQ(Tweens::KillTweensOf(&popup, complete), 2);
        EXPECT_FALSE(Tweens::IsTweening(&popup));
        EXPECT_EQ(a.Value, complete ? 10.0f : 5.0f);
        EXPECT_EQ(b.Value, complete ? 20.0f : 10.0f);
        Step(0.5f);
        // The tween of the other target has run its full second, untouched by the kill.
        EXPECT_EQ(c.Value, 30.0f);
        EXPECT_EQ(Tweens::KillTweensOf(nullptr), 0);
        EXPECT_EQ(Tweens::KillTweensOf(&popup), 0);
    }
}

TEST_F(TweenTest, AHandleStaysDeadWhenItsSlotIsReused) {
    Probe p, q;
    Tween old = p.To(10, 1);
    old.Kill();
    Step(0.1f);  // the update list lets go of the slot
    Tween fresh = q.To(10, 1);
    // Without the shared slot the rest would prove nothing, so the test stops here if the index
    // differs. Only the generation then tells the old handle from the new one.
    ASSERT_EQ(old.Id().Index, fresh.Id().Index);  // the same slot, a new generation
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(q.Value, 5.0f);
    EXPECT_EQ(p.Writes, 0);
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, PauseHoldsATweenUntilPlay) {
    Probe p;
    Tween t = p.To(10, 1);
    Step(0.25f);
    t.Pause();
    // The 0.75 s spent paused is not made up later: elapsed time ends at 0.25 + 0.25.
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(p.Value, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(p.Value, 5.0f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
}

TEST_F(TweenTest, CompletionCallbackKillsALaterTweenAndMakesANewOne) {
    Probe a, b, c;
    Calls bCalls;
    Tween made;
    // Declared before the callback that captures it by reference and filled in afterwards, because
    // a has to be made first to be advanced first.
    Tween tb;
    a.To(1, 0.5f).OnComplete([&] {
        tb.Kill();
        made = c.To(10, 1);
    });
    tb = b.To(10, 2);
    bCalls.Attach(tb);
    Step(0.5f);  // a completes before b is advanced in the same update
    EXPECT_EQ(b.Writes, 0);
    EXPECT_EQ(bCalls.Kill, 1);
    EXPECT_EQ(bCalls.Complete, 0);
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(c.Writes, 0) << "a tween made during Update first moves on the next one";
    Step(0.5f);
    EXPECT_FLOAT_EQ(c.Value, 5.0f);
    EXPECT_EQ(b.Writes, 0);
    EXPECT_EQ(Manager().Count(), 1u);
}

TEST_F(TweenTest, ATweenMayKillItselfFromAnyOfItsCallbacks) {
    Probe p;
    Calls calls;
    Tween t = p.To(10, 1);
    calls.Attach(t);
    // The update callback runs after the value is written, so one write is left behind and the
    // later frames add none.
    t.OnUpdate([&] { t.Kill(); });
    Step(0.25f, 3);
    EXPECT_EQ(p.Writes, 1);
    EXPECT_EQ(calls.Kill, 1);
    EXPECT_EQ(calls.Complete, 0);

    // An endless tween that ends itself at its third loop, and one completing itself as it starts.
    Probe q, r;
    int steps = 0;
    Tween endless = q.To(1, 0.25f).SetLoops(-1);
    endless.OnStepComplete([&] {
        if (++steps == 3) endless.Kill();
    });
    Tween eager = r.To(5, 10);
    // Completing during the start jumps straight to 5, although the tween would have taken 10 s,
    // and must not go on with the normal update afterwards.
    eager.OnStart([&] { eager.Complete(); });
    Step(0.25f, 10);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(endless.IsActive());
    EXPECT_EQ(r.Value, 5.0f);
    EXPECT_EQ(Manager().Count(), 0u);
}

TEST_F(TweenTest, ACallbackMayReplaceItselfWhileItRuns) {
    Probe p;
    std::vector<int> calls;
    Tween t = p.To(10, 1);
    std::array<int, 64> big{};  // too large for std::function's own buffer: lives on the heap
    big[0] = 1;
    // Replacing the callback must not destroy the function that is still running, or the read
    // after it would touch freed heap memory. The first frame logs 1 twice, and the replacement
    // logs 2 on each of the other two.
    t.OnUpdate([&, big] {
        calls.push_back(big[0]);
        t.OnUpdate([&, big] { calls.push_back(big[0] + 1); });
        calls.push_back(big[0]);  // still running, its captures intact
    });
    Step(0.25f, 3);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(TweenTest, KillAllFromACallbackStopsEverythingAtOnce) {
    Probe a, b;
    Calls bCalls;
    // The manager is emptied while its own update is walking the tweens, so b, which comes next,
    // must be neither advanced nor touched.
    a.To(1, 0.25f).OnComplete([] { TweenManager::Instance().KillAll(); });
    Tween tb = b.To(10, 1);
    bCalls.Attach(tb);
    Step(0.25f);
    EXPECT_EQ(Manager().Count(), 0u);
    EXPECT_EQ(b.Writes, 0);
    EXPECT_EQ(bCalls.Kill, 0) << "KillAll runs no callbacks";
    Probe c;
    // A tween made afterwards shows that the manager still works after being emptied in
    // mid-update.
    c.To(10, 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(c.Value, 5.0f);
}

TEST_F(TweenTest, MisuseIsLoggedAndIgnored) {
    Probe p;
    Tween started = p.To(10, 1);
    Step(0.25f);
    // An ignored call still returns the tween, so the rest of the chain runs and logs its own
    // message.
    started.SetDelay(1).SetRelative();
    EXPECT_TRUE(Logs("Tween: SetDelay ignored, the tween has already started"));
    EXPECT_TRUE(Logs("Tween: SetRelative ignored, the tween has already started"));
    started.Kill();
    started.SetEase(Ease::OutBack);
    EXPECT_TRUE(Logs("Tween: SetEase ignored, the tween is no longer active"));

    // A refused creation gives back an inactive handle, so callers can go on using it without a
    // check.
    EXPECT_FALSE(Tweens::To(p.Get(), nullptr, 1.0f, 1.0f).IsActive());
    EXPECT_TRUE(Logs("Tween: To needs a getter and a setter"));
    EXPECT_FALSE(Tweens::Value(0, 1, 1, nullptr).IsActive());
    EXPECT_TRUE(Logs("Tween: Value needs a setter"));

    Probe q;
    // A loop of no length would never use up any time, so the endless setting is dropped and the
    // tween ends on its first update.
    Tween instant = q.To(3, 0).SetLoops(-1);
    Step(0.1f);
    EXPECT_TRUE(Logs("Tween: infinite loops need a duration above 0, playing once"));
    EXPECT_FALSE(instant.IsActive());
    EXPECT_EQ(q.Value, 3.0f);

    Probe r;
    // If the inner update ran, it would move the tween by a whole second; 0.25 shows that only the
    // outer step counted.
    r.To(1, 1).OnUpdate([] { TweenManager::Instance().Update(1, 1); });
    Step(0.25f);
    EXPECT_TRUE(Logs("TweenManager: Update ignored, it was called from inside a tween callback"));
    EXPECT_FLOAT_EQ(r.Value, 0.25f);
}

TEST_F(TweenTest, EveryValueTypeInterpolates) {
    Vector2 v2;
    // Linear is set on each tween because the default ease would not give the midpoint at half
    // time. The lambdas hold locals by reference, so those have to live until the last step ends
    // the tweens.
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, -4}, 1).SetEase(Ease::Linear);
    Vector3 v3{1, 1, 1};
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{3, 5, -1}, 1).SetEase(Ease::Linear);
    Color color{0, 0, 0, 1};
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 0}, 1)
        .SetEase(Ease::Linear);
    Quaternion turn = Quaternion::Identity();
    Tweens::To([&] { return turn; }, [&](Quaternion q) { turn = q; },
               Quaternion::AngleAxis(90, Vector3::Up()), 1)
        .SetEase(Ease::Linear);
    // A relative Euler turn goes the long way round: one full turn, which a rotation-to-rotation tween
    // could never express.
    Quaternion spin = Quaternion::Identity();
    Tweens::Rotate([&] { return spin; }, [&](Quaternion q) { spin = q; }, Vector3{0, 360, 0}, 1)
        .SetRelative()
        .SetEase(Ease::Linear);
    float counted = 0;
    Tweens::Value(100, 200, 1, [&](float v) { counted = v; }).SetEase(Ease::Linear);

    Step(0.5f);
    EXPECT_EQ(v2, (Vector2{1, -2}));
    EXPECT_EQ(v3, (Vector3{2, 3, 0}));
    EXPECT_EQ(color, (Color{0.5f, 0.25f, 0, 0.5f}));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(turn, Quaternion::AngleAxis(45, Vector3::Up()))), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(Quaternion::Dot(spin, Quaternion::AngleAxis(180, Vector3::Up()))), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(counted, 150.0f);
    Step(0.25f);
    // At 180 degrees both directions of turning look alike; 270 is what shows that the turn keeps
    // its direction.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(spin, Quaternion::AngleAxis(270, Vector3::Up()))), 1.0f, 1e-5f);
    Step(0.25f);
    EXPECT_EQ(v3, (Vector3{3, 5, -1}));
    EXPECT_EQ(turn, Quaternion::AngleAxis(90, Vector3::Up()).Normalized());
    // After a full turn w may be -1 as well as 1, since both stand for no rotation.
    EXPECT_NEAR(std::fabs(spin.w), 1.0f, 1e-5f);
    EXPECT_EQ(counted, 200.0f);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthFadesAndReturnsToItsStart) {
    // Each run shakes its own local position, and 60 frames cover the whole second, so the tween
    // should be over before the reference it holds goes out of scope.
    auto record = [this] {
        Vector3 position{1, 2, 3};
        std::vector<Vector3> frames;
        Tweens::Shake([&] { return position; }, [&](Vector3 v) { position = v; }, 1.0f,
                      Vector3{0.5f, 0, 0.25f});
        for (int i = 0; i < 60; ++i) {
            Step(1.0f / 60);
            frames.push_back(position);
        }
        return frames;
    };
    std::vector<Vector3> frames = record();
    // The largest x offsets of the first 20 frames and of the remaining 40; the later one has to
    // be smaller for the shake to fade.
    float early = 0, late = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Vector3 offset = frames[i] - Vector3{1, 2, 3};
        EXPECT_LE(std::fabs(offset.x), 0.5f + 1e-5f);
        EXPECT_EQ(offset.y, 0.0f) << "an axis without strength stays still";
        EXPECT_LE(std::fabs(offset.z), 0.25f + 1e-5f);
        (i < 20 ? early : late) = std::max(i < 20 ? early : late, std::fabs(offset.x));
    }
    // Guards against a shake that hardly moves, which would pass the limits above.
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(late, early);
    EXPECT_EQ(frames.back(), (Vector3{1, 2, 3}));
    // The same run gives the same shake.
    TweenManager::Instance().KillAll();
    // The second run starts after KillAll and has to match frame by frame, so the offsets may not
    // depend on anything left over from the first.
    EXPECT_EQ(record(), frames);

    // A rotation shake about one axis turns about that axis only and comes back.
    Quaternion rotation = Quaternion::Identity();
    bool turned = false;
    Tweens::ShakeRotation([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, 0.8f,
                          Vector3{0, 0, 10})
        .OnUpdate([&] {
            EXPECT_NEAR(rotation.x, 0.0f, 1e-6f);
            EXPECT_NEAR(rotation.y, 0.0f, 1e-6f);
            // For a turn about z, rotation.z is the sine of half the angle: 0.03 means about 3.4
            // degrees, well within the strength of 10. The flag proves that the shake moved at
            // all.
            turned = turned || std::fabs(rotation.z) > 0.03f;
        });
    // Eight frames of 0.1 s cover the whole 0.8 s, so the rotation must be back at the identity,
    // where w is 1.
    Step(0.1f, 8);
    EXPECT_TRUE(turned);
    EXPECT_NEAR(rotation.w, 1.0f, 1e-6f);
}
