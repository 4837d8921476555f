/*
 * Checks when routines run: at once up to their first wait, then on as each wait ends, until they
 * finish or their host goes inactive. Stepper's routines leave a trace of frame numbers or words,
 * which each test compares with the expected one. Frame numbers reach the fixture's vector through
 * g_frames.
 */
#include <gtest/gtest.h>

#include "platform/routines/RoutineRunner.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

// EveryFrame writes through this without a null check, so it may run only between SetUp and
// TearDown.
std::vector<std::uint64_t>* g_frames = nullptr;

struct Stepper {
    static Routine EveryFrame(int steps) {
        for (int i = 0; i < steps; ++i) {
            g_frames->push_back(Time::FrameCount());
            co_yield Wait::NextFrame();
        }
    }
    static Routine Outer(std::vector<std::string>* log) {
        log->push_back("outer begins");
        co_yield Inner(log);
        log->push_back("outer ends");
    }
    static Routine Inner(std::vector<std::string>* log) {
        log->push_back("inner");
        co_yield Wait::RealSeconds(0.1f);
        log->push_back("inner after wait");
    }
};

struct StartsRoutine : Component {
    CUBEISLES_COMPONENT(StartsRoutine)
protected:
    void Start() override { RoutineRunner::Instance().Start(Stepper::EveryFrame(3), this); }
};

class RoutineRunnerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        g_frames = &Frames_;
    }
    void TearDown() override {
        g_frames = nullptr;
        test::EngineTest::TearDown();
    }
    std::vector<std::uint64_t> Frames_;
};

TEST_F(RoutineRunnerTest, AFrameWaitStartedInsideAFrameResumesOnTheNextOne) {
    GameObject::Create("host")->AddComponent<StartsRoutine>();
    Frames(5);
    // The first step runs inside Start, in frame 1; a wait ending in that same frame would record
    // 1 twice.
    EXPECT_EQ(Frames_, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(RoutineRunnerTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    RoutineRunner::Instance().Start(Stepper::Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner"}));
    Seconds(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner", "inner after wait", "outer ends"}));
    EXPECT_EQ(RoutineRunner::Instance().Count(), 0u);
}

TEST_F(RoutineRunnerTest, RoutinesOfAHostStopWhenItStopsBeingLive) {
    auto* host = GameObject::Create("host")->AddComponent<StartsRoutine>();
    Frames(1);
    // Two of three steps remain, so a routine still running would add 2 and 3 below.
    host->GetGameObject()->SetActive(false);
    Frames(4);
    EXPECT_EQ(Frames_, (std::vector<std::uint64_t>{1}));
}

}  // namespace
