/*
 * Exercises a registry of coroutines held under string keys, and the helpers that defer an action
 * to a later time, physics step or condition. A start registers the routine at once, refuses a key
 * in use unless told to override, and the routine then advances as frames are simulated. Its end
 * or a stop raises CoroutineFinished, which the fixture records as "key:done" or "key:stopped".
 * Tests advance frames or seconds and compare that record with what the callbacks and actions left
 * behind.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/WhileAlive.h"
#include "runtime/CoroutineController.h"
#include "runtime/CoroutineWorker.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

class CoroutineControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QorLog::IsDebugModeOn = true;
        _finished = CoroutineController::CoroutineFinished.Subscribe([this](QorCoroutine& c, bool stopped) {
            Finished.push_back(c.Key + (stopped ? ":stopped" : ":done"));
        });
    }
    void TearDown() override {
        QorLog::IsDebugModeOn = false;
        EngineTest::TearDown();
    }
    std::vector<std::string> Finished;

private:
    Subscription _finished;
};

/// Counts the deferred work that reached it.
class Target : public Component {
    CUBEISLES_COMPONENT(Target)
public:
    int Runs = 0;
};

// The routines sit in a struct because the default key is built from class and function name, here
// "Steps<Count>".
struct Steps {
    // The counter is a pointer to the caller's variable, which has to outlive the routine.
    static Routine Count(int* counter, int steps) {
        for (int i = 0; i < steps; ++i) {
            ++*counter;
            co_yield Wait::NextFrame();
        }
    }
    static Routine Other() { co_return; }
};

TEST_F(CoroutineControllerTest, DefaultKeyIsTheKindAndASecondStartOfTheKindIsRefused) {
    int a = 0, b = 0;
    EXPECT_EQ(CoroutineController::GenerateKey(Steps::Count(&a, 1)), "Steps<Count>");
    EXPECT_NE(CoroutineController::GenerateKey(Steps::Other()), "Steps<Count>");
    EXPECT_EQ(CoroutineController::GenerateKey(Routine()), "");

    EXPECT_TRUE(CoroutineController::StartCoroutine(Steps::Count(&a, 3)));
    // Same kind, other counter: arguments play no part in the key, so this start is refused. That
    // b ends at 3 and not 6 shows the refused routine never ran.
    EXPECT_FALSE(CoroutineController::StartCoroutine(Steps::Count(&b, 3)));
    EXPECT_TRUE(
        LogContains(LogKind::Error,
                    "[CoroutineController] : Coroutine ALREADY exists! Key: Steps<Count>\nHint: You can "
                    "override it or if you want multiple instances then give this coroutine a key!"));
    EXPECT_TRUE(CoroutineController::StartCoroutine(Steps::Count(&b, 3), "second"));
    EXPECT_EQ(a, 0);  // the wrapper's first step only waits a frame
    Frames(10);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(Finished, (std::vector<std::string>{"Steps<Count>:done", "second:done"}));
    EXPECT_TRUE(CoroutineController::Coroutines().empty());
    EXPECT_TRUE(CoroutineWorker::Instance()->ActiveCoroutines.empty());
}

// The new routine takes over "k" at once, so "k:stopped" is recorded while "k" still counts as
// running. The old one sleeps on: its 1 s wait ends during the last Seconds call, and then its
// callback gets true, but its action "old" never runs. The new one's 0.1 s is over well before
// that.
TEST_F(CoroutineControllerTest, OverrideUnregistersTheOldAtOnceAndCallsItsCallbackWhenItsWaitEnds) {
    std::vector<std::string> calls;
    CoroutineController::StartCoroutine(
        CoroutineController::WaitInRealtime(1.0f, [&] { calls.push_back("old"); }), "k", false,
        [&](bool stopped) { calls.push_back(stopped ? "old cb true" : "old cb false"); });
    Frames(2);
    CoroutineController::StartCoroutine(
        CoroutineController::WaitInRealtime(0.1f, [&] { calls.push_back("new"); }), "k", true,
        [&](bool stopped) { calls.push_back(stopped ? "new cb true" : "new cb false"); });
    EXPECT_EQ(Finished, (std::vector<std::string>{"k:stopped"}));
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("k"));
    Seconds(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "new cb false"}));
    Seconds(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "new cb false", "old cb true"}));
    EXPECT_EQ(Finished, (std::vector<std::string>{"k:stopped", "k:done"}));
}

TEST_F(CoroutineControllerTest, StopByKeyCancelsTheActionAndUnknownKeysAreReported) {
    bool fired = false;
    CoroutineController::DoAfterGivenTime(
        5, [&] { fired = true; }, "wait");
    Frames(3);
    CoroutineController::StopCoroutine("wait");
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("wait"));
    Seconds(6);
    EXPECT_FALSE(fired);
    CoroutineController::StopCoroutine("wait");
    EXPECT_TRUE(LogContains(LogKind::Error, "[CoroutineController] : Coroutine does NOT exist! Key: wait"));
}

TEST_F(CoroutineControllerTest, NaturalEndCallsBackBeforeTheKeyIsFreed) {
    bool runningInCallback = true;
    // Starts non-null, so the nullptr found later must come from the refused start.
    std::shared_ptr<QorCoroutine> restart = std::make_shared<QorCoroutine>("", Routine(), nullptr);
    CoroutineController::StartCoroutine(
        CoroutineController::WaitInRealtime(0.05f, [] {}), "k", false, [&](bool stopped) {
            EXPECT_FALSE(stopped);
            // Inside the callback the coroutine no longer counts as running, yet its key is still
            // taken: a restart under "k" without override is refused and returns null. The key is
            // free once the callback has returned.
            runningInCallback = CoroutineController::IsCoroutineRunning("k");
            restart =
                CoroutineController::StartCoroutine(CoroutineController::WaitInRealtime(0.05f, [] {}), "k");
        });
    Seconds(0.5f);
    EXPECT_FALSE(runningInCallback);
    EXPECT_EQ(restart, nullptr);
    EXPECT_TRUE(LogContains(LogKind::Error, "Coroutine ALREADY exists! Key: k"));
    EXPECT_FALSE(CoroutineController::Coroutines().count("k"));
}

// A default-constructed Routine has the key "" and is registered all the same. It ends as done,
// with stopped false, instead of being refused.
TEST_F(CoroutineControllerTest, AbsentRoutineRegistersAndEndsOnItsFirstAdvance) {
    std::optional<bool> stoppedFlag;
    CoroutineController::StartCoroutine(Routine(), false, [&](bool stopped) { stoppedFlag = stopped; });
    EXPECT_TRUE(CoroutineController::Coroutines().count(""));
    Frames(2);
    ASSERT_TRUE(stoppedFlag.has_value());
    EXPECT_FALSE(*stoppedFlag);
    EXPECT_EQ(Finished, (std::vector<std::string>{":done"}));
}

TEST_F(CoroutineControllerTest, RealTimeDeferralsRunAtTimeScaleZeroAndGameTimeOnesWait) {
    bool real = false, game = false, fixed = false, condition = false, flag = false;
    Time::SetTimeScale(0);
    CoroutineController::DoAfterGivenTime(0.5f, [&] { real = true; });
    // The trailing flags make this delay count game time, which stands still at scale 0; the call
    // above counts real time by default.
    CoroutineController::DoAfterGivenTime(
        0.5f, [&] { game = true; }, std::nullopt, false, false);
    CoroutineController::DoAfterFixedUpdate([&] { fixed = true; });
    CoroutineController::DoAfterCondition([&] { return flag; }, [&] { condition = true; }, "cond");
    Frames(1);
    EXPECT_FALSE(fixed);  // one physics step is 0.02 s of real time: two frames at 60 fps
    Frames(1);
    EXPECT_TRUE(fixed);
    Seconds(1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    EXPECT_FALSE(condition);
    flag = true;
    Time::SetTimeScale(1);
    Seconds(0.6f);
    EXPECT_TRUE(game);
    EXPECT_TRUE(condition);
    // Just the deferral given a key is recorded; the three without one raise no finished event.
    EXPECT_EQ(Finished, (std::vector<std::string>{"cond:done"}));
}

TEST_F(CoroutineControllerTest, ExtensionsForwardAndAWorkerDestroyedIsRemade) {
    int n = 0;
    EnumeratorExtensions::StartCoroutine(Steps::Count(&n, 100), "ext");
    Frames(3);
    // The key decides what is stopped; that the routine passed is of another kind does not matter.
    EnumeratorExtensions::StopCoroutine(Steps::Other(), "ext");
    EXPECT_EQ(Finished, (std::vector<std::string>{"ext:stopped"}));
    CoroutineWorker* first = CoroutineWorker::Instance();
    // The deferral below has to bring up a new worker under the same root name. The pointer first
    // dangles from here on.
    GameObject::DestroyImmediate(first->GetGameObject());
    bool fired = false;
    ActionExtensions::DoAfterGivenTime([&] { fired = true; }, 0.1f);
    EXPECT_NE(CoroutineWorker::Instance(), nullptr);
    EXPECT_EQ(Engine::ActiveScene().FindRoot("_CoroutineWorker")->GetComponent<CoroutineWorker>(),
              CoroutineWorker::Instance());
    Seconds(0.2f);
    EXPECT_TRUE(fired);
}

// Return type, namespace, static and arguments are dropped, leaving Class<Function>; a free
// function has an empty class part. The line number, 7 here, shows up in the lambda's name, where
// it tells lambdas of one function apart.
TEST(RoutineKindNameTest, NamesComeFromTheProducingFunction) {
    struct Case {
        const char* Function;
        const char* Kind;
    };
    const Case cases[] = {
        {"cubeisles::Routine cubeisles::LevelController::OnDetonated(int)", "LevelController<OnDetonated>"},
        {"static cubeisles::Routine cubeisles::CoroutineController::Wait(float, Action)",
         "CoroutineController<Wait>"},
        {"cubeisles::Routine Free()", "<Free>"},
        {"cubeisles::Foo::Bar()::<lambda()>", "Foo<Bar>lambda@7"},
    };
    for (const auto& c : cases) EXPECT_EQ(Routine::KindNameOf(c.Function, 7), c.Kind) << c.Function;
}

}  // namespace

TEST_F(CoroutineControllerTest, DeferredWorkOfADestroyedOwnerIsDroppedAndTheRestStillRuns) {
    Target* kept = GameObject::Create("kept")->AddComponent<Target>();
    Target* gone = GameObject::Create("gone")->AddComponent<Target>();
    for (Target* t : {kept, gone}) {
        // The inner lambda holds a bare pointer; WhileAlive drops the call once t is destroyed, so
        // the body does not run on freed memory.
        CoroutineController::DoAfterFixedUpdate(WhileAlive(t, [t] { ++t->Runs; }));
        CoroutineController::DoAfterGivenTime(0.1f, WhileAlive(t, [t] { ++t->Runs; }));
        CoroutineController::DoAfterCondition([] { return true; }, WhileAlive(t, [t] { ++t->Runs; }));
    }
    GameObject::DestroyImmediate(gone->GetGameObject());  // the work still queued names freed memory
    Seconds(0.5f);
    // One run from each of the three deferrals. The count in gone cannot be read, as its memory is
    // freed.
    EXPECT_EQ(kept->Runs, 3);
}
