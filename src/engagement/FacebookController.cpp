/*
 * Starts the social analytics SDK and passes app events to it, holding reports back until the app
 * is activated. Initialize leads to ActivateApp on success, which sends the waiting reports and
 * raises Activated; a consent answer takes the same route with its own tracking flag. If
 * initialization fails, the queue is emptied and new reports are dropped while the app is not
 * activated. Separately, the SDK's hide and show calls stop and restore game time, with a timed
 * guard against a cover that never ends.
 */
#include "engagement/FacebookController.h"

#include <deque>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/ISocialAnalyticsSdk.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

constexpr const char* kCoverGuardKey = "FacebookCoverGuard";

struct WaitingReport {
    std::string Name;
    std::optional<float> Value;
    JsonValue Parameters;
};

struct FacebookState {
    bool Activated = false;
    bool Initializing = false;
    bool Failed = false;
    bool Covered = false;
    float ScaleBeforeCover = 1;
    // Counts reports pushed out of the full queue; its zero value marks that the warning has not
    // been given yet.
    std::size_t Dropped = 0;
    std::deque<WaitingReport> Waiting;
    // The state is the only lasting owner, and SDK callbacks hold weak references, so replacing
    // the object is enough to silence them.
    std::shared_ptr<int> Life = std::make_shared<int>(0);

    void Reset() {
        Activated = Initializing = Failed = Covered = false;
        ScaleBeforeCover = 1;
        Dropped = 0;
        Waiting.clear();
        Life = std::make_shared<int>(0);  // answers meant for the old run find it gone
    }
};

FacebookState& State() {
    static auto* state = [] {
        auto* made = new FacebookState();
        Engine::AddResetHook([made] { made->Reset(); });
        return made;
    }();
    return *state;
}

void LogNow(const WaitingReport& report) {
    FacebookController::Log().Debug(report.Name + " logged", "Report");
    EngagementSdks::SocialAnalytics().LogAppEvent(report.Name, report.Value, report.Parameters);
}

void OnInitialized() {
    EngagementSdks::SocialAnalytics().SetAdvertiserTrackingEnabled(true);
    FacebookController::ActivateApp();
}

}  // namespace

QorLog& FacebookController::Log() {
    static QorLog log("FacebookController", DebugLevels::Debug, QorLog::Errors::AlwaysWrite);
    return log;
}

bool FacebookController::IsActivated() {
    return State().Activated;
}

std::size_t FacebookController::WaitingReports() {
    return State().Waiting.size();
}

void FacebookController::Initialize() {
    FacebookState& state = State();
    ISocialAnalyticsSdk& sdk = EngagementSdks::SocialAnalytics();
    // An SDK that is already running gets no second Initialize, but the app is still activated
    // again.
    if (sdk.IsInitialized()) {
        OnInitialized();
        Log().Debug("Facebook SDK is already INITIALIZED!", "Initialize");
        return;
    }
    // A call during a running initialization is ignored. After a failure the flag is down again,
    // so a new call may retry, and clearing Failed lets reports queue once more.
    if (state.Initializing) return;
    state.Initializing = true;
    state.Failed = false;
    std::weak_ptr<int> life = state.Life;
    sdk.Initialize(
        [life](bool success) {
            if (life.expired()) return;
            FacebookState& s = State();
            s.Initializing = false;
            if (Log().WritesDebug())
                Log().Debug(std::string("Facebook initialize result: ") + QorLog::Bool(success));
            if (success) {
                OnInitialized();
                return;
            }
            Log().Error("Failed to Initialize the Facebook SDK");
            // Nothing will ever take what waits: it goes, and later reports are not kept either.
            s.Failed = true;
            if (!s.Waiting.empty())
                Log().Warning("Dropped " + std::to_string(s.Waiting.size()) +
                              " waiting reports: the SDK did not initialize");
            s.Waiting.clear();
        },
        [life](bool isGameShown) {
            if (!life.expired()) OnHideGame(isGameShown);
        });
    Log().Debug("Initializing Facebook SDK");
}

void FacebookController::OnHideGame(bool isGameShown) {
    FacebookState& state = State();
    if (!isGameShown) {
        // Saved only on the first hide. With a scale of 1.5, a repeated hide would otherwise read
        // the 0 set below, and showing the game would restore 0 instead of 1.5.
        if (!state.Covered) state.ScaleBeforeCover = Time::TimeScale();
        state.Covered = true;
        Time::SetTimeScale(0);
        // Counted in real time: game time stands still while covered.
        CoroutineController::DoAfterGivenTime(
            kMaxCoveredSeconds,
            [] {
                // The game may have come back already; then there is nothing to undo.
                if (!State().Covered) return;
                Log().Warning("The SDK covered the game too long; the game goes on");
                OnHideGame(true);
            },
            std::string(kCoverGuardKey), true, true);
        return;
    }
    // A show without a hide before it must not touch the time scale, since the saved value may be
    // out of date.
    if (!state.Covered) return;
    state.Covered = false;
    Time::SetTimeScale(state.ScaleBeforeCover);
    // Ends the guard of this cover, which could otherwise fire early into a later one.
    CoroutineController::StopCoroutine(kCoverGuardKey);
}

void FacebookController::ActivateApp() {
    FacebookState& state = State();
    EngagementSdks::SocialAnalytics().ActivateApp();
    Log().Info("Facebook activated");
    // Taken before the flag is set: later activations still reach the SDK and raise the event, but
    // only the first one sends the queue.
    const bool first = !state.Activated;
    state.Activated = true;
    if (first) {
        // In the order they were made.
        std::deque<WaitingReport> waiting = std::move(state.Waiting);
        // A moved-from deque has no guaranteed content, so it is emptied explicitly.
        state.Waiting.clear();
        for (const WaitingReport& report : waiting) LogNow(report);
    }
    Activated.Raise();
}

void FacebookController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
    const bool authorized = status == IDFAAuthorizationStatus::Authorized;
    if (Log().WritesDebug())
        Log().Debug(std::string("FacebookAdvertiserTrackingEnabled: ") + QorLog::Bool(authorized));
    // Set before ActivateApp, because that call may send the waiting reports. Any status other
    // than Authorized gives false.
    EngagementSdks::SocialAnalytics().SetAdvertiserTrackingEnabled(authorized);
    ActivateApp();
}

void FacebookController::Report(const std::string& eventName, std::optional<float> valueToSum,
                                const JsonValue& parameters) {
    FacebookState& state = State();
    // Parameters that are not a JSON object, such as null, become an empty object, so the SDK gets
    // an object either way.
    WaitingReport report{eventName, valueToSum, parameters.IsObject() ? parameters : JsonValue::MakeObject()};
    if (state.Activated) {
        LogNow(report);
        return;
    }
    if (state.Failed) {
        if (Log().WritesDebug()) Log().Debug(eventName + " dropped: the SDK did not initialize", "Report");
        return;
    }
    if (state.Waiting.size() >= kMaxWaitingReports) {
        // The post-increment lets only the first loss since a reset warn; later ones are just
        // counted. One report leaves and one enters, so the queue stays at its limit.
        if (state.Dropped++ == 0) Log().Warning("Too many reports wait for the SDK; the oldest give way");
        state.Waiting.pop_front();
    }
    state.Waiting.push_back(std::move(report));
}

}  // namespace cubeisles
