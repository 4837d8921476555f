/*
 * Feeds the pacer made-up clock times instead of sleeping, and checks the waits it returns. The
 * simulated loop adds each frame's work and the returned wait to its own clock, so the results do
 * not depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include "platform/desktop/FramePacer.h"

using namespace cubeisles;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Simulates a loop whose frames take `work` seconds and whose sleeps overshoot by `oversleep`,
// and returns the time after `frames` frames.
double RunLoop(FramePacer& pacer, int frames, double work, double oversleep = 0) {
    double now = 100.0;
    for (int i = 0; i < frames; ++i) {
        now += work;
        double wait = pacer.WaitAfterFrame(now);
        EXPECT_GE(wait, 0.0);
        if (wait > 0) now += wait + oversleep;
    }
    return now - 100.0;
}

TEST(FramePacer, HoldsSixtyFramesASecondWhateverTheFramesCost) {
    struct Case {
        double Work, Oversleep;
    } cases[] = {{0.0, 0.0}, {0.004, 0.0}, {0.004, 0.0015}, {0.012, 0.0}};
    for (const Case& c : cases) {
        FramePacer pacer(60);
        double elapsed = RunLoop(pacer, 600, c.Work, c.Oversleep);
        // 600 frames at 60 a second are 10 s. With 1.5 ms of oversleep a frame, waits that were
        // not shortened to make up for it would add about 0.9 s, far outside the two-frame
        // tolerance.
        EXPECT_NEAR(elapsed, 10.0, 2 * kFrame) << "work " << c.Work << " oversleep " << c.Oversleep;
    }
}

TEST(FramePacer, SlowFramesAreNotHeldBackAndAStallDoesNotCauseABurst) {
    FramePacer pacer(60);
    EXPECT_NEAR(RunLoop(pacer, 60, 0.03), 1.8, 1e-9) << "frames slower than the cap run flat out";

    FramePacer stalled(60);
    RunLoop(stalled, 10, 0.0);
    double now = 100.0 + 10 * kFrame + 0.5;  // half a second stall
    EXPECT_EQ(stalled.WaitAfterFrame(now), 0.0);
    EXPECT_NEAR(stalled.WaitAfterFrame(now), kFrame, 1e-9) << "a fresh schedule, not a catch-up";
}

TEST(FramePacer, NoCapAndVSyncSlack) {
    FramePacer uncapped(0);
    EXPECT_EQ(uncapped.WaitAfterFrame(1.0), 0.0);

    FramePacer vsync(60);
    vsync.SetVSyncActive(true);
    // The first call has no earlier frame to wait for; the second, at the same instant, is a frame
    // early, less the slack.
    EXPECT_EQ(vsync.WaitAfterFrame(1.0), 0.0);
    EXPECT_NEAR(vsync.WaitAfterFrame(1.0), kFrame - FramePacer::kVSyncSlack, 1e-9);
}

}  // namespace
