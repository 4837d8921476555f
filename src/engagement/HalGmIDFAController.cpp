#include "engagement/HalGmIDFAController.h"

#include "platform/io/PreferenceStore.h"

namespace cubeisles {
namespace {

std::function<void()>& StoredCallback() {
    static auto* callback = new std::function<void()>();
    return *callback;
}

}  // namespace

QorLog& HalGmIDFAController::Log() {
    static QorLog log("HalGmIDFAController", DebugLevels::Debug, QorLog::Errors::AlwaysWrite);
    return log;
}

IDFAAuthorizationStatus HalGmIDFAController::AuthorizationStatus() {
    return IDFAAuthorizationStatus::NotNecessary;
}

bool HalGmIDFAController::IsAuthorizationNeeded() {
    Log().Debug("Request Authorization is ONLY avaliable in iOS");
    return false;
}

void HalGmIDFAController::TryToInitiateAuthorization(bool, bool, std::function<void()> callback) {
    StoredCallback() = std::move(callback);
    IsAuthorizationNeeded();
    ExecuteCallback();
}

void HalGmIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial, bool withCustomUi) {
    if (!withCustomUi) {
        RequestAuthorization(false, false);
        return;
    }
    IDFACustomUiAuthorizationInitiated.Raise(atStart, isInitial);
}

void HalGmIDFAController::RequestAuthorization(bool, bool, bool enabled) {
    PreferenceStore& store = PreferenceStore::Current();
    if (!enabled || store.GetInt(kRequestedKey, 0) == 1) return;
    store.SetInt(kRequestedKey, 1);
    IsAuthorizationNeeded();
}

void HalGmIDFAController::ExecuteCallback() {
    // Cleared before it runs: the callback may ask for the next consent step.
    std::function<void()> callback = std::move(StoredCallback());
    StoredCallback() = nullptr;
    if (callback) callback();
}

}  // namespace cubeisles
