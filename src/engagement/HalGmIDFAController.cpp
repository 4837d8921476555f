/*
 * Runs the tracking-consent step on one shared ConsentState. TryToInitiateAuthorization stores the
 * caller's callback and either ends the step at once or counts the try and goes on to the game's
 * overlay or the system's request. RequestAuthorization, which the overlay calls too, marks the
 * request as pending and waits for the SDK's answer. The step ends in ExecuteCallback, which runs
 * the stored callback. Two preferences outlast the run: whether the system was asked, and how many
 * tries were counted.
 */
#include "engagement/HalGmIDFAController.h"

#include <memory>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/io/PreferenceStore.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/ITrackingConsentSdk.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

struct ConsentState {
    HalGmIDFAController::Switches Switches;
    std::function<void()> Callback;
    bool Pending = false;
    /// The game's overlay was asked for and has neither gone on to the system's request nor ended the step.
    bool OverlayUp = false;
    /// One per engine life: an answer from a stand-in of an earlier life finds it gone.
    std::shared_ptr<int> Life = std::make_shared<int>(0);
};

// A reset replaces the whole state: the switches and a waiting callback are dropped, and the new
// Life makes answers still under way expire. The switches then have to be given to Initialize
// again.
ConsentState& State() {
    static auto* state = [] {
        auto* made = new ConsentState();
        Engine::AddResetHook([made] { *made = ConsentState(); });
        return made;
    }();
    return *state;
}

// Asked anew at each check, so a changed remote value counts from the next check on.
bool Enabled() {
    const auto& enabled = State().Switches.Enabled;
    return !enabled || enabled();
}

// Converts by number, so both enums must give the same number to the same status; a value added to
// one has to be added to the other.
IDFAAuthorizationStatus FromSdk(TrackingConsentStatus status) {
    return static_cast<IDFAAuthorizationStatus>(static_cast<int>(status));
}

}  // namespace

QorLog& HalGmIDFAController::Log() {
    static QorLog log("HalGmIDFAController", DebugLevels::Debug, QorLog::Errors::AlwaysWrite);
    return log;
}

void HalGmIDFAController::Initialize(Switches switches) {
    State().Switches = std::move(switches);
}

IDFAAuthorizationStatus HalGmIDFAController::AuthorizationStatus() {
    ITrackingConsentSdk& sdk = EngagementSdks::TrackingConsent();
    return sdk.IsConsentNeeded() ? FromSdk(sdk.Status()) : IDFAAuthorizationStatus::NotNecessary;
}

bool HalGmIDFAController::IsAuthorizationNeeded() {
    if (EngagementSdks::TrackingConsent().IsConsentNeeded()) return true;
    Log().Debug("Request Authorization is ONLY avaliable in iOS");
    return false;
}

bool HalGmIDFAController::IsRequestPending() {
    return State().Pending;
}

bool HalGmIDFAController::IsOverlayPending() {
    return State().OverlayUp;
}

void HalGmIDFAController::TryToInitiateAuthorization(bool, bool atStart, std::function<void()> callback) {
    ConsentState& state = State();
    if (state.Pending || state.OverlayUp) {
        // A prompt is up (the start-up try, say): this step ends with its answer too, after the earlier.
        if (callback) {
            // Callbacks are nested in the order they came: with A stored, B and then C joining,
            // the answer runs A, B, C. A joined call does not raise the try count.
            state.Callback = [first = std::move(state.Callback), then = std::move(callback)] {
                if (first) first();
                then();
            };
        }
        return;
    }
    // Stored before the checks, because ExecuteCallback takes it from the state on the early exit
    // as well.
    state.Callback = std::move(callback);
    if (!IsAuthorizationNeeded() || AuthorizationStatus() != IDFAAuthorizationStatus::NotDetermined ||
        !Enabled() || PreferenceStore::Current().GetInt(kRequestedKey, 0) == 1) {
        ExecuteCallback();
        return;
    }
    PreferenceStore& store = PreferenceStore::Current();
    // Only tries that get past the checks are counted. With 0 stored this is try 1 and `isInitial`
    // is true; the next one is 2 and no longer initial.
    const int tries = store.GetInt(kTotalTryCountKey, 0) + 1;
    store.SetInt(kTotalTryCountKey, tries);
    TriggerRequestAuthorization(atStart, tries == 1);
}

void HalGmIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial) {
    const auto& withCustomUi = State().Switches.WithCustomUi;
    if (withCustomUi && withCustomUi()) {
        if (IDFACustomUiAuthorizationInitiated.Count() > 0) {
            // Set before the event: a subscriber may go on or end the step inside it, and both
            // clear the flag. Set afterwards, it would stay true.
            State().OverlayUp = true;
            IDFACustomUiAuthorizationInitiated.Raise(atStart, isInitial);
            return;
        }
        // Without the game's overlay nothing would ever end the consent step.
        Log().Warning("No consent overlay is installed; asking the system at once");
    }
    RequestAuthorization(atStart, isInitial);
}

void HalGmIDFAController::RequestAuthorization(bool atStart, bool isInitial) {
    ConsentState& state = State();
    PreferenceStore& store = PreferenceStore::Current();
    // The request already out will end the step, so the callback is left for its answer.
    if (state.Pending) return;
    state.OverlayUp = false;
    // Checked again because time may have passed under the overlay and the switch may have changed
    // since the try.
    if (!Enabled() || store.GetInt(kRequestedKey, 0) == 1 || !IsAuthorizationNeeded()) {
        ExecuteCallback();
        return;
    }
    // Written before the SDK is called, so a run that ends while the prompt is up still counts as
    // having asked.
    store.SetInt(kRequestedKey, 1);
    // Has to come before the SDK call: an answer given inside that call clears the flag, and
    // setting it later would leave it true.
    state.Pending = true;
    IDFANativeUiAuthorizationInitiated.Raise(atStart, isInitial, store.GetInt(kTotalTryCountKey, 0));
    TrackingConsentPromptTexts texts;
    const std::string appName = state.Switches.AppName ? state.Switches.AppName() : std::string();
    texts.Title = appName.empty() ? Texts::Get("TrackingConsent/Title")
                                  : Texts::Get("TrackingConsent/Title", {{"AppName", appName}});
    texts.Description = Texts::Get("TrackingConsent/Description");
    texts.AllowButton = Texts::Get("TrackingConsent/Allow");
    texts.DenyButton = Texts::Get("TrackingConsent/NotTrack");
    // Taken before asking, so that an answer equal to the old status raises no change and only
    // ends the step.
    const IDFAAuthorizationStatus before = AuthorizationStatus();
    std::weak_ptr<int> life = state.Life;
    EngagementSdks::TrackingConsent().RequestAuthorization(
        texts, [life, before](TrackingConsentStatus answer) {
            if (life.expired()) return;
            // Cleared first, so that subscribers and the callback find the request over. The
            // status event comes before the callback, which lets the overlay close before the next
            // step begins.
            State().Pending = false;
            const IDFAAuthorizationStatus status = FromSdk(answer);
            Log().Debug("Authorization answered: ", ToString(status));
            if (status != before) AuthorizationStatusChanged.Raise(status);
            ExecuteCallback();
        });
}

void HalGmIDFAController::ExecuteCallback() {
    // Cleared before it runs: the callback may ask for the next consent step.
    std::function<void()> callback = std::move(State().Callback);
    // A moved-from function has no specified content, so it is emptied explicitly; a second call
    // then finds no callback to run.
    State().Callback = nullptr;
    State().OverlayUp = false;
    if (callback) callback();
}

}  // namespace cubeisles
