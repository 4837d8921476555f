/*
 * Keeps one process-wide readiness flag for the player stats store and runs waiting actions once
 * the store is up. Constructing the object runs the installed initializer, sets the flag and
 * raises Updated, so SetStoreInitializer has to come before construction to take effect there.
 */
#include "gamemaster/QorGmPlayerStats.h"

#include <memory>

#include "platform/core/Engine.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {
namespace {

struct ReadinessState {
    bool Initialized = false;
    std::function<void()> StoreInitializer;
};

ReadinessState& State() {
    static ReadinessState state;
    static const bool hooked = [] {
        Engine::AddResetHook([] {
            State().Initialized = false;
            State().StoreInitializer = nullptr;
            QorGmPlayerStats::Updated.Clear();
        });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

QorLog& QorGmPlayerStats::Log() {
    static QorLog log("QorGmRemoteSettings", DebugLevels::Info);
    return log;
}

QorGmPlayerStats::QorGmPlayerStats() {
    if (!InternetConnectionController::HasConnection())
        Log().Warning("There is NO internet connection, the stored player stats are used.");
    InitializeInOfflineMode();
}

void QorGmPlayerStats::InitializeInOfflineMode() {
    ReadinessState& state = State();
    // The initializer runs before the flag is set and Updated is raised, so a handler of Updated
    // finds its work done and IsInitialized true.
    if (state.StoreInitializer) state.StoreInitializer();
    state.Initialized = true;
    Updated.Raise();
}

bool QorGmPlayerStats::IsInitialized() {
    return State().Initialized;
}

void QorGmPlayerStats::DoAfterInitialized(std::function<void()> action) {
    if (!action) return;
    if (IsInitialized()) {
        action();
        return;
    }
    // Shared so that the handler can reach the subscription, which is assigned only after
    // Subscribe returns, and end it on the first Updated.
    auto token = std::make_shared<Subscription>();
    *token = Updated.Subscribe([token, action = std::move(action)] {
        token->Reset();
        action();
    });
}

void QorGmPlayerStats::SetStoreInitializer(std::function<void()> initializer) {
    State().StoreInitializer = std::move(initializer);
}

}  // namespace cubeisles
