/*
 * Checks how a sequence lays tweens, gaps and callbacks on one timeline and how that timeline is
 * then played, looped, eased, killed and completed. Each test builds the sequence first and then
 * drives it by hand with Step, because a sequence that has started refuses further additions.
 * Probes hold the animated values and count the writes to them, which tells a step that was never
 * touched from one that was set to the same value. Probe tweens run linearly, so expected values
 * can be read straight off the timeline. Most step sizes are binary fractions such as 0.125, so
 * summed times land exactly on the boundaries.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/TweenFixture.h"

using namespace cubeisles;
using namespace cubeisles::tweentest;

namespace {

class SequenceTest : public TweenFixture {
protected:
    /// Steps until `s` is done (or a limit), returning the seconds it took.
    float RunToEnd(const Sequence& s, float dt) {
        float elapsed = 0;
        // The cap turns a sequence that never ends into a wrong returned time instead of a test
        // that hangs.
        for (int i = 0; i < 10000 && s.IsActive(); ++i) {
            Step(dt);
            elapsed += dt;
        }
        return elapsed;
    }
};

}  // namespace

// The timeline is a at 0 to 1, b joined to it at 0 to 0.5, a gap up to 1.5 where cb1 sits, then d
// at 1.5 to 2.5. Insert puts c at 0.25 to 0.75 without moving the others, so the length stays 2.5.
TEST_F(SequenceTest, TimelinePlacesAppendJoinInsertIntervalAndCallbacks) {
    float clock = 0;
    std::vector<std::string> log;
    auto mark = [&](const std::string& what) {
        // The label is copied because the string passed in is gone by the time the callback runs;
        // the clock is held by reference so that it is read at that moment.
        return [&log, &clock, what] {
            std::ostringstream line;
            line << what << "@" << clock;
            log.push_back(line.str());
        };
    };
    Probe a, b, c, d;
    Sequence s = Sequence::Create();
    s.Append(a.To(1, 1).OnStart(mark("A+")).OnComplete(mark("A-")))
        .Join(b.To(1, 0.5f).OnStart(mark("B+")).OnComplete(mark("B-")))
        .AppendInterval(0.5f)
        .AppendCallback(mark("cb1"))
        .Insert(0.25f, c.To(1, 0.5f).OnStart(mark("C+")).OnComplete(mark("C-")))
        .Append(d.To(1, 1).OnStart(mark("D+")).OnComplete(mark("D-")))
        .InsertCallback(0.125f, mark("cb0"))
        .OnComplete(mark("S-"));
    EXPECT_EQ(s.Duration(), 2.5f);
    while (s.IsActive() && clock < 10) {
        // The clock moves before the step, so a callback logs the time at the end of the update
        // that ran it.
        clock += 0.125f;
        Step(0.125f);
    }
    // Entries that fall on the same time run in timeline order: at 1.5 the callback appended
    // before d comes first, and at 2.5 the last step completes before the sequence does.
    EXPECT_EQ(log, (std::vector<std::string>{"A+@0.125", "B+@0.125", "cb0@0.125", "C+@0.25", "B-@0.5",
                                             "C-@0.75", "A-@1", "cb1@1.5", "D+@1.5", "D-@2.5", "S-@2.5"}));
    EXPECT_EQ(a.Value + b.Value + c.Value + d.Value, 4.0f);
}

TEST_F(SequenceTest, PrependMovesEverythingLater) {
    Probe a, b;
    Sequence s = Sequence::Create();
    // Prepending b shifts a to 0.5, and the interval shifts both again: b now runs from 0.25 to
    // 0.75 and a from 0.75 to 1.75. At 0.5 s b is therefore half done and a has not been written.
    s.Append(a.To(1, 1)).Prepend(b.To(1, 0.5f)).PrependInterval(0.25f);
    EXPECT_EQ(s.Duration(), 1.75f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(b.Value, 0.5f);
    EXPECT_EQ(a.Writes, 0);
    Step(0.75f);
    EXPECT_FLOAT_EQ(a.Value, 0.5f);
    EXPECT_FLOAT_EQ(RunToEnd(s, 0.25f), 0.5f);
}

TEST_F(SequenceTest, DelaysOfStepsAndOfTheSequenceAddUp) {
    struct Case {
        float SequenceDelay;
        int Loops;
        float Ends;
    };
    // Three steps of 1 s, the second delayed by 0.5 s; the sequence's own delay comes once.
    const Case cases[] = {{0, 1, 3.5f}, {0.25f, 1, 3.75f}, {0.25f, 2, 7.25f}};
    // The step's delay belongs to the timeline and is repeated in each loop, unlike the sequence's
    // own: 0.25 + 2 * 3.5 = 7.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.SequenceDelay << " loops " << c.Loops);
        Probe p;
        Sequence s = Sequence::Create();
        s.Append(p.To(1, 1)).Append(p.To(2, 1).SetDelay(0.5f)).Append(p.To(3, 1));
        s.SetDelay(c.SequenceDelay).SetLoops(c.Loops);
        EXPECT_FLOAT_EQ(RunToEnd(s, 0.25f), c.Ends);
        EXPECT_EQ(p.Value, 3.0f);
    }
}

TEST_F(SequenceTest, EachStepReadsItsStartWhenTheTimelineReachesIt) {
    Probe p;
    Sequence s = Sequence::Create();
    s.Append(p.To(1, 1).SetRelative()).AppendInterval(1).Append(p.To(1, 1).SetRelative());
    Step(1.5f);
    EXPECT_FLOAT_EQ(p.Value, 1.0f);
    p.Value += 10;  // moved by something else during the pause: the second step starts from there
    // This reaches 2.5 s, halfway through the second step at 2 to 3 s, hence 11 + 0.5.
    Step(1.0f);
    EXPECT_FLOAT_EQ(p.Value, 11.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.Value, 12.0f);
}

TEST_F(SequenceTest, YoyoSequencePlaysBackAndForthForEverAndPassesItsCallbacksBothWays) {
    Probe p;
    int passed = 0, steps = 0;
    Sequence s = Sequence::Create();
    s.Append(p.To(1, 1)).InsertCallback(0.5f, [&] { ++passed; }).SetLoops(-1, LoopType::Yoyo);
    s.OnStepComplete([&] { ++steps; });
    // The timeline position goes 0.5, 1, 0.5, 0, 0.5, 1, so the callback at 0.5 is passed
    // forwards, backwards and forwards again, and three loop ends are met.
    const float expected[] = {0.5f, 1, 0.5f, 0, 0.5f, 1};
    for (float value : expected) {
        Step(0.5f);
        EXPECT_FLOAT_EQ(p.Value, value);
    }
    EXPECT_EQ(passed, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsPutEveryStepBackToItsStart) {
    Probe p;
    int steps = 0;
    Sequence s = Sequence::Create();
    s.Append(p.To(1, 1)).Append(p.To(3, 1)).SetLoops(2, LoopType::Restart).OnStepComplete([&] { ++steps; });
    // The fourth value is 0 and not 3: an update that lands on a loop boundary already shows the
    // start of the next loop. After the last loop there is no next one, so the value stays at 3.
    const float expected[] = {0.5f, 1, 2, 0, 0.5f, 1, 2, 3};
    for (float value : expected) {
        Step(0.5f);
        EXPECT_FLOAT_EQ(p.Value, value);
    }
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(steps, 2);
}

TEST_F(SequenceTest, IncrementalLoopsGoOnFromWhereTheLastLoopEnded) {
    Probe p;
    Sequence s = Sequence::Create();
    // +1, then to 3 (a change of 2): each loop adds 3.
    s.Append(p.To(1, 1).SetRelative()).Append(p.To(3, 1)).SetLoops(3, LoopType::Incremental);
    // Halfway through the second step of loop one: 1 + 2 / 2 = 2. The next step reaches 2.5 s,
    // half a second into loop two, which starts from 3 and so gives 3.5.
    Step(1.5f);
    EXPECT_FLOAT_EQ(p.Value, 2.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(p.Value, 3.5f);
    RunToEnd(s, 0.5f);
    EXPECT_FLOAT_EQ(p.Value, 9.0f);
}

TEST_F(SequenceTest, TheSequenceEaseShapesItsWholeTimeline) {
    Probe p;
    Sequence s = Sequence::Create();
    // The ease maps the share of the whole 2 s to a position on the timeline, and the steps are
    // read at that position. It is not applied to each step separately.
    s.Append(p.To(1, 1)).Append(p.To(2, 1)).SetEase(Ease::InQuad);
    Step(1.0f);  // eased time 2 * 0.5^2 = 0.5
    EXPECT_FLOAT_EQ(p.Value, 0.5f);
    Step(0.5f);  // eased time 2 * 0.75^2 = 1.125: the second step is under way
    EXPECT_FLOAT_EQ(p.Value, 1.125f);
    Step(0.5f);
    EXPECT_EQ(p.Value, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ALoopingStepInsideAYoyoSequence) {
    // A turn to 8 over 0.125 s played three times back and forth after 1.5 s, in a sequence that
    // itself goes back and forth for ever (the shape of a button's idle wobble).
    Probe angle;
    Sequence s = Sequence::Create();
    s.Append(angle.To(8, 0.125f).SetLoops(3, LoopType::Yoyo).SetDelay(1.5f)).SetLoops(-1, LoopType::Yoyo);
    // One pass without the sequence's own loops: 1.5 s of delay plus three turns of 0.125 s.
    EXPECT_EQ(s.Duration(false), 1.875f);
    struct Sample {
        float At, Angle;
    };
    // The first pass ends at 8 because three back-and-forth turns end on a forward one. The
    // sequence then runs backwards from 1.875 s, so 2.25 s reads position 1.5 and gives 0. The
    // third pass starts at 3.75 s, so 5.3125 s reads position 1.5625, half of the first turn.
    const Sample samples[] = {{1.5f, 0},  {1.5625f, 4}, {1.6875f, 4}, {1.875f, 8},    {1.9375f, 4},
                              {2.25f, 0}, {3.75f, 0},   {3.875f, 0},  {5.3125f, 4.0f}};
    float clock = 0;
    for (const Sample& sample : samples) {
        while (clock < sample.At) {
            Step(0.0625f);
            clock += 0.0625f;
        }
        EXPECT_FLOAT_EQ(angle.Value, sample.Angle) << "at " << sample.At;
    }
}

TEST_F(SequenceTest, NestedSequencesReplayWithTheirParent) {
    Probe a, b, c;
    int innerStarts = 0, innerCalls = 0;
    Sequence inner = Sequence::Create();
    inner.AppendCallback([&] { ++innerStarts; })
        .Append(a.To(1, 0.5f))
        .AppendCallback([&] { ++innerCalls; })
        .Append(b.To(1, 0.5f));
    Sequence outer = Sequence::Create();
    // The inner sequence takes 1 s and c another, so two loops last 4 s. The inner callbacks have
    // to run again in the second loop, including the one at its very start.
    outer.Append(inner).Append(c.To(1, 1)).SetLoops(2);
    EXPECT_EQ(outer.Duration(), 4.0f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(b.Value, 0.5f);
    EXPECT_EQ(c.Writes, 0);
    EXPECT_FLOAT_EQ(RunToEnd(outer, 0.25f), 3.25f);
    EXPECT_EQ(innerStarts, 2);
    EXPECT_EQ(innerCalls, 2);
    EXPECT_EQ(a.Value + b.Value + c.Value, 3.0f);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, ARealTimeSequenceMovesWhileGameTimeStandsStill) {
    Probe p;
    Sequence s = Sequence::Create();
    s.Append(p.To(1, 1)).SetRealTime();
    // The first argument is the game-time delta and the second the real one. The nested tween was
    // not set to real time itself; it follows the clock of its sequence.
    TweenManager::Instance().Update(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(p.Value, 0.5f);
}

TEST_F(SequenceTest, KillingANestedTweenLeavesAGapAndKeepsTheTiming) {
    int key = 0;
    Probe a, b;
    Calls bCalls;
    Sequence s = Sequence::Create();
    Tween tb = b.To(1, 1);
    bCalls.Attach(tb);
    s.Append(a.To(1, 1).SetTarget(&key)).Append(tb);
    Step(0.5f);
    // The count is 1 because the target was given to the nested tween alone; the sequence itself
    // goes on. Its length stays 2 s, so 1.5 s remain and b still starts at 1 s.
    EXPECT_EQ(Tweens::KillTweensOf(&key), 1);
    const int writes = a.Writes;
    EXPECT_FLOAT_EQ(RunToEnd(s, 0.25f), 1.5f);
    EXPECT_EQ(a.Writes, writes);
    EXPECT_EQ(b.Value, 1.0f);
    EXPECT_EQ(bCalls.Complete, 1);
    EXPECT_EQ(bCalls.Kill, 1) << "nested tweens die with their sequence";
}

TEST_F(SequenceTest, KillStopsWhereItIsAndCompleteLandsEveryStepOnItsEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Probe a, b;
        int passed = 0, completed = 0;
        Sequence s = Sequence::Create();
        Tween ta = a.To(1, 1);
        s.Append(ta).Append(b.To(2, 1)).AppendCallback([&] { ++passed; }).OnComplete([&] { ++completed; });
        Step(0.5f);
        s.Kill(complete);
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(ta.IsActive());
        EXPECT_EQ(a.Value, complete ? 1.0f : 0.5f);
        EXPECT_EQ(b.Value, complete ? 2.0f : 0.0f);
        // Completing writes b once, straight to its end, although the timeline had not reached it;
        // a plain kill never touches it.
        EXPECT_EQ(b.Writes, complete ? 1 : 0);
        EXPECT_EQ(passed, 0) << "jumping to the end runs no timeline callbacks";
        EXPECT_EQ(completed, complete ? 1 : 0);
        // A further update shows that no nested step is left running on its own.
        Step(1.0f);
        EXPECT_EQ(a.Value, complete ? 1.0f : 0.5f);
    }
}

TEST_F(SequenceTest, TimelineCallbacksMayKillOrCompleteTheirSequence) {
    Probe a, b;
    int later = 0;
    Sequence s = Sequence::Create();
    s.Append(a.To(1, 1)).Append(b.To(1, 1)).InsertCallback(0.5f, [&] { s.Kill(); }).InsertCallback(0.5f, [&] {
        ++later;
    });
    // One step spans both callbacks at 0.5 and the start of b at 1. The kill has to stop the walk
    // along the timeline at once, so the second callback at the same time does not run either.
    Step(1.5f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(later, 0);
    EXPECT_EQ(a.Writes, 1) << "the steps after the callback are not touched";
    EXPECT_EQ(b.Writes, 0);

    // A step completing the whole sequence from its own completion callback.
    Probe c, d;
    int completed = 0;
    Sequence t = Sequence::Create();
    t.Append(c.To(1, 1).OnComplete([&] { t.Complete(); })).Append(d.To(5, 1)).OnComplete([&] {
        ++completed;
    });
    // Completing from inside the step still lands d on 5 although it had not begun, and the step's
    // own completion must not complete the sequence a second time.
    Step(1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(d.Value, 5.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
}

TEST_F(SequenceTest, RefusedAdditionsAreLoggedAndChangeNothing) {
    Probe p;
    Tween dead = p.To(1, 1);
    dead.Kill();
    Tween started = p.To(1, 1);
    Tween elsewhere = p.To(1, 1);
    Sequence other = Sequence::Create();
    other.Append(elsewhere);
    Step(0.1f);  // `started` and `other` have started
    Sequence s = Sequence::Create();
    s.Append(dead).Join(started).Insert(0, elsewhere).Append(s);
    Tween endless = p.To(1, 0.5f).SetLoops(-1);
    s.Append(endless);
    endless.SetDelay(1);
    other.Append(p.To(1, 1));
    Sequence nested = Sequence::Create();
    s.Append(nested);
    nested.AppendInterval(1);

    const char* expected[] = {
        "Sequence: Append ignored, the tween is no longer active",
        "Sequence: Join ignored, the tween has already started",
        "Sequence: Insert ignored, the tween is already in a sequence",
        "Sequence: Append ignored, a sequence cannot contain itself",
        "Sequence: Append of an endlessly looping tween, it plays once",
        "Tween: SetDelay ignored, the tween is nested in a sequence",
        "Sequence: Append ignored, the sequence has already started",
        "Sequence: AppendInterval ignored, the sequence is nested in another sequence",
    };
    for (const char* line : expected) EXPECT_TRUE(Logs(line)) << line;
    // Only the endless tween adds length, one play of 0.5 s; the nested sequence is empty and the
    // refused tweens count for nothing.
    EXPECT_EQ(s.Duration(), 0.5f);
    // A refused tween is left as it was and goes on running by itself.
    EXPECT_TRUE(started.IsActive());
}
