/*
 * Exercises a watch that polls network reachability and a ping that ends in one yes-or-no answer,
 * all on simulated time. The fixture swaps the reachability query for a field: a test assigns a
 * network, advances the clock past a poll and reads the events in the order they came. Most ping
 * tests install a factory of scripted pings, and the last one leaves the real ping in place. The
 * controller's state is static, so what one test sets has to be put back before the next.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/io/Json.h"
#include "platform/io/Settings.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

using R = NetworkReachability;

class ConnectivityWatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QorLog::IsDebugModeOn = true;
        InternetConnectionController::Log().DebugLevel = DebugLevels::Debug;
        // The lambda reads Network when called, so assigning the field is enough to change the
        // network. It holds this, hence the reset in TearDown.
        Reachability::SetOverride([this] { return Network; });
        _status = InternetConnectionController::StatusChanged.Subscribe(
            [this](bool v) { Events.push_back(std::string("Status ") + QorLog::Bool(v)); });
        _source = InternetConnectionController::ConnectionSourceChanged.Subscribe(
            [this](bool v) { Events.push_back(std::string("Source ") + QorLog::Bool(v)); });
    }
    void TearDown() override {
        // A test's factory may hold references to its locals, which are gone by now.
        InternetConnectionController::SetPingFactory(nullptr);
        InternetConnectionController::Log().DebugLevel = DebugLevels::Info;
        Reachability::SetOverride(nullptr);
        QorLog::IsDebugModeOn = false;
        EngineTest::TearDown();
    }

    R Network = R::NotReachable;
    std::vector<std::string> Events;

private:
    Subscription _status, _source;
};

TEST_F(ConnectivityWatchTest, NoConnectionBeforeInitializeAndThePollFollowsTheNetwork) {
    Network = R::ReachableViaLocalAreaNetwork;
    EXPECT_FALSE(InternetConnectionController::HasConnection());
    InternetConnectionController::Initialize();
    EXPECT_TRUE(InternetConnectionController::HasConnection());
    EXPECT_EQ(Events, (std::vector<std::string>{"Source False", "Status True"}));
    Events.clear();

    Network = R::ReachableViaCarrierDataNetwork;  // another source, still connected
    Seconds(1.05f);
    EXPECT_EQ(Events, std::vector<std::string>{"Source True"});
    Events.clear();

    Network = R::NotReachable;
    Seconds(0.5f);
    EXPECT_TRUE(Events.empty());  // within a second of the change, not necessarily at once
    Seconds(0.55f);
    // The source flag is False on the local network and True on carrier data. It comes as True
    // again here: a change of reachability raises the source event even when the flag stays the
    // same, and ahead of the status event.
    EXPECT_EQ(Events, (std::vector<std::string>{"Source True", "Status False"}));
    Events.clear();

    Network = R::ReachableViaLocalAreaNetwork;
    Seconds(1.0f);
    EXPECT_EQ(Events, (std::vector<std::string>{"Source False", "Status True"}));
    EXPECT_EQ(InternetConnectionController::InternetReachability(), R::ReachableViaLocalAreaNetwork);
}

TEST_F(ConnectivityWatchTest, ActionWaitsForTheFirstReconnectionOnly) {
    InternetConnectionController::Initialize();
    int runs = 0;
    InternetConnectionController::DoAfterConnectionAvailable([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    InternetConnectionController::SetHasConnection(false);  // no change: nothing
    Network = R::ReachableViaLocalAreaNetwork;
    Seconds(1.05f);
    EXPECT_EQ(runs, 1);
    Network = R::NotReachable;
    Seconds(1.0f);
    Network = R::ReachableViaLocalAreaNetwork;
    Seconds(1.0f);
    EXPECT_EQ(runs, 1);
    // Adding 10 instead of 1 tells the two actions apart: 1 + 10 = 11, while another run of the
    // first would give 12.
    InternetConnectionController::DoAfterConnectionAvailable([&] { runs += 10; });  // connected: at once
    EXPECT_EQ(runs, 11);
}

// A ping that answers after a fixed span of (simulated) real time.
class ScriptedPing final : public IPing {
public:
    ScriptedPing(double answerAfter, int time) : _answerAt(Time::RealTime() + answerAfter), _time(time) {}
    bool IsDone() override { return Time::RealTime() >= _answerAt; }
    // Hides the class Time for plain lookup, but a name before :: is looked up among types and
    // namespaces, so Time::RealTime() above still means the class. The value is scripted apart
    // from the wait, so a ping can answer early yet report a slow trip.
    int Time() const override { return _time; }

private:
    double _answerAt;
    int _time;
};

// Two limits apply: how long the routine waits for an answer, and the time that answer reports. By
// 0.15 s the routine has given up, which logs "Ping failed."; an answer after 0.03 s that reports
// 140 is turned down as a timeout, and so is the -1 of a failed ping.
TEST_F(ConnectivityWatchTest, PingAnswersOnlyWhenQuickAndQuickEnough) {
    const struct {
        const char* Name;
        double AnswerAfter;
        int Time;
        bool Result;
        const char* Error;
    } cases[] = {
        {"quick", 0.03, 12, true, nullptr},
        {"takes 150 ms", 0.15, 150, false, "[InternetConnectionController] : Ping failed."},
        {"slow round trip", 0.03, 140, false,
         "[InternetConnectionController] : Rateus Timeout. ping.time:140"},
        {"failed", 0.0, -1, false, "[InternetConnectionController] : Rateus Timeout. ping.time:-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Logged.clear();
        InternetConnectionController::SetPingFactory([&](const std::string& address) {
            EXPECT_EQ(address, "127.0.0.1");
            return std::make_unique<ScriptedPing>(c.AnswerAfter, c.Time);
        });
        std::vector<bool> results;
        InternetConnectionController::PingGoogle([&](bool ok) { results.push_back(ok); });
        Seconds(0.3f);
        EXPECT_EQ(results, std::vector<bool>{c.Result});
        if (c.Error) {
            EXPECT_TRUE(LogContains(LogKind::Error, c.Error));
        }
        EXPECT_TRUE(LogContains(LogKind::Warning, "[DEBUG] [InternetConnectionController] : Ping started"));
        // A key left registered would get the next case's ping refused.
        EXPECT_FALSE(CoroutineController::IsCoroutineRunning("PingRoutine"));
        EXPECT_FALSE(CoroutineController::IsCoroutineRunning("PingSkipTimer"));
    }
}

TEST_F(ConnectivityWatchTest, ASecondPingWhileOneRunsIsRefused) {
    InternetConnectionController::SetPingFactory(
        [](const std::string&) { return std::make_unique<ScriptedPing>(0.05, 5); });
    int first = 0, second = 0;
    InternetConnectionController::PingGoogle([&](bool) { ++first; });
    InternetConnectionController::PingGoogle([&](bool) { ++second; });
    EXPECT_TRUE(LogContains(LogKind::Error, "Coroutine ALREADY exists! Key: PingRoutine"));
    Seconds(0.5f);
    EXPECT_EQ(first, 1);
    // The refused ping's callback is dropped, neither called with false nor kept for later.
    EXPECT_EQ(second, 0);
    // Right after a quick answer the next ping gets its own give-up timer.
    InternetConnectionController::PingGoogle([&](bool) { ++second; });
    // One frame lets the routine get past its initial wait and start the timer; the answer, due
    // after 0.05 s, is still out.
    Frames(1);
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("PingSkipTimer"));
    Seconds(0.5f);
    EXPECT_EQ(second, 1);
}

// An address from SetPingAddress comes first, then the settings' pingAddress, then 127.0.0.1. The
// third case has both and pings the one that was set.
TEST_F(ConnectivityWatchTest, ThePingGoesToTheSettingsAddressUnlessOneIsSet) {
    const struct {
        const char* Settings;  ///< the settings file's object
        const char* Set;       ///< SetPingAddress's address
        const char* Pinged;
    } cases[] = {
        {"{}", "", "127.0.0.1"},
        {R"({"pingAddress": "::1"})", "", "::1"},
        {R"({"pingAddress": "::1"})", "127.0.0.2", "127.0.0.2"},
    };
    std::string pinged;
    InternetConnectionController::SetPingFactory([&](const std::string& address) {
        pinged = address;
        return std::make_unique<ScriptedPing>(0.01, 5);
    });
    for (const auto& c : cases) {
        JsonValue values;
        ASSERT_TRUE(Json::TryParse(c.Settings, values));
        Settings::SetCurrent(Settings(values));
        InternetConnectionController::SetPingAddress(c.Set);
        InternetConnectionController::PingGoogle(nullptr);
        // Outlasts the 0.01 s answer, so the routine ends; a ping still running would have the
        // next one refused and leave pinged at the old address.
        Seconds(0.1f);
        EXPECT_EQ(pinged, c.Pinged) << c.Settings << " " << c.Set;
    }
    // The address and the settings are static, and the next test expects 127.0.0.1.
    InternetConnectionController::SetPingAddress("");
    Settings::Reload();
}

TEST_F(ConnectivityWatchTest, TheRealPingAnswersOnLoopback) {
    EXPECT_EQ(InternetConnectionController::PingAddress(), "127.0.0.1");
    std::vector<bool> results;
    InternetConnectionController::PingGoogle([&](bool ok) { results.push_back(ok); });
    // The simulated clock gives up after six frames of 1/60 s; loopback has answered long before the
    // first of them is polled.
    Seconds(0.3f);
    EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
