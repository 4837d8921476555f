/*
 * Keeps the last known reachability and derives a connected flag from it, raising events as either
 * changes. Initialize takes a reading and starts the poll; both feed SetInternetReachability,
 * which in turn drives SetHasConnection. Deferred actions hang on the resulting status event. The
 * ping is a separate routine that races an answer against a short timer and leaves the connection
 * state untouched.
 */
#include "runtime/InternetConnectionController.h"

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/io/Settings.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

constexpr float kPollSeconds = 1.0f;
constexpr float kPingGiveUpSeconds = 0.1f;
constexpr int kPingLimitMs = 100;
constexpr const char* kDefaultPingAddress = "127.0.0.1";

struct ConnectionState {
    bool HasConnection = false;
    NetworkReachability Reachability = NetworkReachability::NotReachable;
    bool Initialized = false;  ///< the first reading is taken and the poll runs
    std::string PingAddress;   ///< set by SetPingAddress; empty: the settings' address
    std::function<std::unique_ptr<IPing>(const std::string&)> PingFactory;
    QorLog Log{"InternetConnectionController", DebugLevels::Info};

    ConnectionState() {
        // Registered once, when the state is first used. The fields are written directly instead
        // of through the setters, so a reset raises no events.
        Engine::AddResetHook([this] {
            HasConnection = false;
            Reachability = NetworkReachability::NotReachable;
            // The reset stopped the poll with every other routine.
            Initialized = false;
            InternetConnectionController::StatusChanged.Clear();
            InternetConnectionController::ConnectionSourceChanged.Clear();
        });
    }
};

ConnectionState& State() {
    static ConnectionState state;
    return state;
}

}  // namespace

QorLog& InternetConnectionController::Log() {
    return State().Log;
}

bool InternetConnectionController::HasConnection() {
    return State().HasConnection;
}

NetworkReachability InternetConnectionController::InternetReachability() {
    return State().Reachability;
}

void InternetConnectionController::SetInternetReachability(NetworkReachability value) {
    auto& state = State();
    if (value == state.Reachability) return;
    state.Reachability = value;
    // Raised before the flag is updated, so listeners receive the old value: going from none to a
    // network passes false here, then StatusChanged passes true. A switch between two kinds of
    // network raises only this event, because the flag stays true.
    ConnectionSourceChanged.Raise(state.HasConnection);
    SetHasConnection(value != NetworkReachability::NotReachable);
}

void InternetConnectionController::SetHasConnection(bool value) {
    auto& state = State();
    if (value == state.HasConnection) return;
    state.HasConnection = value;
    StatusChanged.Raise(value);
}

void InternetConnectionController::Initialize() {
    auto& state = State();
    // Reads before the guard, so a repeated call still refreshes the state without starting a
    // second poll.
    SetInternetReachability(Reachability::Current());
    if (state.Initialized) return;
    state.Initialized = true;
    CoroutineController::StartCoroutine(PollReachability());
}

bool InternetConnectionController::IsInitialized() {
    return State().Initialized;
}

Routine InternetConnectionController::PollReachability() {
    for (;;) {
        // Waits first because Initialize has just taken a reading.
        co_yield Wait::RealSeconds(kPollSeconds);
        SetInternetReachability(Reachability::Current());
    }
}

void InternetConnectionController::DoAfterConnectionAvailable(std::function<void()> action) {
    if (HasConnection()) {
        action();
        return;
    }
    // The handler must end its own subscription, which exists only once Subscribe has returned;
    // the shared holder is filled then and reached through the captured pointer.
    auto token = std::make_shared<Subscription>();
    *token = StatusChanged.Subscribe([action = std::move(action), token](bool connected) {
        if (!connected) return;
        // Released before the action runs, so a status change raised from inside the action cannot
        // run it again.
        token->Reset();
        action();
    });
}

void InternetConnectionController::SetPingAddress(std::string address) {
    State().PingAddress = std::move(address);
}

std::string InternetConnectionController::PingAddress() {
    const std::string& set = State().PingAddress;
    return set.empty() ? Settings::Current().GetString(kPingAddressSetting, kDefaultPingAddress) : set;
}

void InternetConnectionController::SetPingFactory(
    std::function<std::unique_ptr<IPing>(const std::string& address)> factory) {
    State().PingFactory = std::move(factory);
}

void InternetConnectionController::PingGoogle(std::function<void(bool)> callback) {
    CoroutineController::StartCoroutine(PingRoutine(std::move(callback)), "PingRoutine", false);
}

Routine InternetConnectionController::PingRoutine(std::function<void(bool)> callback) {
    constexpr const char* kSkipTimer = "PingSkipTimer";
    const auto watch = std::chrono::steady_clock::now();
    auto& state = State();
    const std::string address = PingAddress();
    std::unique_ptr<IPing> ping =
        state.PingFactory ? state.PingFactory(address) : std::make_unique<Ping>(address);
    Log().Debug("Ping started");

    // Shared with the timer's action, which can then set the flag safely whatever has become of
    // this routine's locals.
    auto gaveUp = std::make_shared<bool>(false);
    CoroutineController::DoAfterGivenTime(
        kPingGiveUpSeconds, [gaveUp] { *gaveUp = true; }, kSkipTimer);
    // A std::function must be copyable, so it cannot capture the unique_ptr; the raw pointer stays
    // valid because the routine's own frame keeps the ping during the wait.
    IPing* pending = ping.get();
    // Built outside the co_yield: GCC 12 destroys non-trivial temporaries of a co_yield expression twice,
    // which here would drop a reference of the shared flag too many.
    std::function<bool()> answeredOrGaveUp = [pending, gaveUp] { return pending->IsDone() || *gaveUp; };
    Wait waitForAnswer = Wait::Until(answeredOrGaveUp);
    co_yield waitForAnswer;

    // The give-up timer is cancelled whichever way the ping ended in time: left running, it would hold
    // its key and the next ping, refused a timer, could never give up.
    auto cancelTimer = [&] {
        // The timer may already have fired and left the registry, hence the check.
        if (CoroutineController::IsCoroutineRunning(kSkipTimer))
            CoroutineController::StopCoroutine(kSkipTimer);
    };
    // The answer is tested before the flag, so a ping that is done by the time the routine resumes
    // counts as answered even if the timer fired too.
    if (ping->IsDone()) {
        const int time = ping->Time();
        Log().Debug("Ping completed.");
        Log().Debug("Ping time: " + std::to_string(time));
        cancelTimer();
        // Being done is not enough: a time of 100 passes, while 101 or a negative time reports
        // false.
        if (time < 0 || time > kPingLimitMs) {
            Log().Error("Rateus Timeout. ping.time:" + std::to_string(time));
            if (callback) callback(false);
        } else {
            if (callback) callback(true);
        }
    } else {
        Log().Error(*gaveUp ? "Ping failed." : "Unknown state.");
        if (callback) callback(false);
    }
    // Covers the whole routine, including the time spent in the callback.
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - watch).count();
    Log().Debug("Watch time: " + std::to_string(static_cast<long long>(elapsed)));
}

}  // namespace cubeisles
