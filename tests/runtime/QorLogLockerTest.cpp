/*
 * Tests the logger, the locker and the two kinds of singleton. A log line passes a global switch
 * and its logger's own threshold before it reaches the entries captured by the engine fixture, and
 * the tests vary both. The locker needs no engine, so its test simply collects the states it
 * raises.
 */
#include <gtest/gtest.h>

#include "runtime/Locker.h"
#include "runtime/QorLog.h"
#include "runtime/Singleton.h"
#include "runtime/SingletonBehaviour.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

class QorLogTest : public test::EngineTest {
protected:
    void TearDown() override {
        // The switch is static and would otherwise stay on for the tests that follow.
        QorLog::IsDebugModeOn = false;
        test::EngineTest::TearDown();
    }
};

TEST_F(QorLogTest, LinesCarryNameAndPrefixAndLevelsFilter) {
    QorLog::IsDebugModeOn = true;
    // The Info threshold drops the Debug call, so five calls leave four entries.
    QorLog log("SceneController", DebugLevels::Info);
    log.Debug("hidden");
    log.Info("T");
    log.Warning("W", "Init");
    log.Error("E");
    log.Exception("X");
    ASSERT_EQ(Logged.size(), 4u);
    EXPECT_EQ(Logged[0].Text, "[SceneController] : T");
    EXPECT_EQ(Logged[0].Kind, LogKind::Info);
    EXPECT_EQ(Logged[1].Text, "[SceneController] [Init]: W");
    EXPECT_EQ(Logged[1].Kind, LogKind::Warning);
    EXPECT_EQ(Logged[2].Kind, LogKind::Error);
    EXPECT_EQ(Logged[3].Kind, LogKind::Exception);

    Logged.clear();
    // With the None threshold even Debug passes. Debug arrives as a platform warning and Special
    // as a platform error, so the platform kind does not always match the method's name.
    QorLog everything("", DebugLevels::None);
    everything.Debug("d");
    everything.Special("s");
    ASSERT_EQ(Logged.size(), 2u);
    EXPECT_EQ(Logged[0].Text, "[DEBUG] : d");
    EXPECT_EQ(Logged[0].Kind, LogKind::Warning);
    EXPECT_EQ(Logged[1].Kind, LogKind::Error);
}

TEST_F(QorLogTest, NothingIsWrittenWhileTheSwitchIsOff) {
    QorLog log("A", DebugLevels::None);
    log.Error("E");
    log.Special("S");
    EXPECT_TRUE(Logged.empty());
    EXPECT_EQ(std::string(QorLog::Bool(true)) + QorLog::Bool(false), "TrueFalse");
}

TEST_F(QorLogTest, ALoggerOfContentWritesItsErrorsWithTheSwitchOffAndOnlyThem) {
    // With the switch off, Exception, Error and Special still get through while Debug, Info and
    // Warning don't: six calls, three entries.
    QorLog content("Levels", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    content.Debug("d");
    content.Info("i");
    content.Warning("w");
    content.Exception("x");
    content.Error("e");
    content.Special("s");
    ASSERT_EQ(Logged.size(), 3u);
    EXPECT_EQ(Logged[0].Kind, LogKind::Exception);
    EXPECT_EQ(Logged[1].Text, "[Levels] : e");
    EXPECT_EQ(Logged[1].Kind, LogKind::Error);
    EXPECT_EQ(Logged[2].Kind, LogKind::Error);
    // Its threshold still holds.
    Logged.clear();
    // Special ranks above Error, so this logger drops the error in spite of AlwaysWrite.
    QorLog quiet("Quiet", DebugLevels::Special, QorLog::Errors::AlwaysWrite);
    quiet.Error("e");
    EXPECT_TRUE(Logged.empty());
}

TEST(LockerTest, ReportsFirstHolderAndLastRelease) {
    Locker locker;
    std::vector<bool> events;
    locker.LockStatusChanged.SubscribeForever([&](bool locked) { events.push_back(locked); });
    locker.Lock(false, "x");  // never held: nothing
    locker.Lock(true, "a");
    // A repeated lock by the same holder counts once, so one release of "a" is enough. After it
    // "b" still holds the lock, and no event is raised until "b" lets go.
    locker.Lock(true, "a");
    locker.Lock(true, "b");
    locker.Lock(false, "a");
    EXPECT_EQ(events, (std::vector<bool>{true}));
    locker.Lock(false, "b");
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    // Clear raises false even though nothing is held any more, hence the second false.
    locker.Clear();
    EXPECT_EQ(events, (std::vector<bool>{true, false, false}));
}

struct Counter {
    int Value = 0;
};

struct Hud : SingletonBehaviour<Hud> {
    CUBEISLES_COMPONENT(Hud)
};

TEST_F(QorLogTest, SingletonsAreSharedAndBehavioursAreFoundNeverMade) {
    // A plain singleton is created on demand and keeps its state between calls, while the
    // behaviour below returns null and logs an error until one exists in the scene.
    Singleton<Counter>::Instance().Value = 3;
    EXPECT_EQ(Singleton<Counter>::Instance().Value, 3);
    EXPECT_EQ(Hud::Instance(), nullptr);
    EXPECT_TRUE(LogContains(LogKind::Error, "An instance of Hud is needed in the scene, but there is none."));
    auto* hud = GameObject::Create("hud")->AddComponent<Hud>();
    EXPECT_EQ(Hud::Instance(), hud);
}

}  // namespace
