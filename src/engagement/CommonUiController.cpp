/*
 * Carries a consent request from the consent controller's event to the overlay manager. Each
 * request is first stored as the last one, then either opened at once or parked on the manager's
 * Closed event until the active overlay has gone. Opening reads the stored flags, and falls back
 * to the direct system request when it fails.
 */
#include "engagement/CommonUiController.h"

#include <memory>

#include "engagement/HalGmIDFAController.h"
#include "engagement/IDFAAuthorizationOverlay.h"
#include "engagement/IDFAAuthorizationOverlayParams.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

// Kept outside the component so that the static accessors work without an instance; a parked
// request also reads its flags from here when its turn comes.
struct LastRequest {
    bool OpenedAtStart = false;
    bool IsInitial = false;
};

LastRequest& Last() {
    static auto* last = [] {
        auto* made = new LastRequest();
        Engine::AddResetHook([made] { *made = LastRequest(); });
        return made;
    }();
    return *last;
}

}  // namespace

QorLog& CommonUiController::Log() {
    static QorLog log("CommonUiController", DebugLevels::Debug, QorLog::Errors::AlwaysWrite);
    return log;
}

bool CommonUiController::OpenedAtStart() {
    return Last().OpenedAtStart;
}
bool CommonUiController::IsInitial() {
    return Last().IsInitial;
}

CommonUiController* CommonUiController::Create() {
    // Callers must be ready for a null result when the scene has no overlay manager.
    if (!Nav::Overlay()) {
        Log().Error("Overlay manager is NULL!");
        return nullptr;
    }
    return GameObject::Create("CommonUiController")->AddComponent<CommonUiController>();
}

void CommonUiController::Awake() {
    if (OverlayManager* overlays = Nav::Overlay())
        overlays->AddDefinition<IDFAAuthorizationOverlay>(IDFAAuthorizationOverlayParams::ContentTypeName,
                                                          &IDFAAuthorizationOverlay::Build, Variation);
    // The event is static and can outlast this component, so the handler holds a weak reference
    // and does nothing once the component is gone.
    WeakRef<CommonUiController> self(this);
    _initiatedToken = HalGmIDFAController::IDFACustomUiAuthorizationInitiated.Subscribe(
        [self](bool openedAtStart, bool isInitial) {
            if (CommonUiController* c = self.Get())
                c->OnCustomUiAuthorizationInitiated(openedAtStart, isInitial);
        });
}

void CommonUiController::OnDestroy() {
    _initiatedToken.Reset();
    _closedToken.Reset();
}

void CommonUiController::OnCustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial) {
    // Stored before the branch because both paths read it: OpenOverlay now, or the deferred call
    // later. A newer request made during the wait therefore replaces the flags of the older one.
    Last() = {openedAtStart, isInitial};
    OverlayManager* overlays = Nav::Overlay();
    if (!overlays || !overlays->ActiveOverlayView()) {
        OpenOverlay();
        return;
    }
    // The overlay on screen is not replaced: this one follows it, one physics step after it has gone
    // (not inside the manager's own report of the close), unless another came up meanwhile.
    WeakRef<CommonUiController> self(this);
    _closedToken = overlays->Closed.Subscribe([self](const std::string&) {
        CommonUiController* c = self.Get();
        if (!c) return;
        c->_closedToken.Reset();
        // The deferred step runs the whole check again instead of opening directly, so finding
        // another overlay on screen starts a new wait.
        CoroutineController::DoAfterFixedUpdate([self] {
            if (CommonUiController* again = self.Get())
                again->OnCustomUiAuthorizationInitiated(Last().OpenedAtStart, Last().IsInitial);
        });
    });
}

void CommonUiController::OpenOverlay() {
    const LastRequest request = Last();
    OverlayManager* overlays = Nav::Overlay();
    // A missing manager and a refused Open take the same way out below.
    if (overlays && overlays->Open(std::make_shared<IDFAAuthorizationOverlayParams>(request.OpenedAtStart,
                                                                                    request.IsInitial)))
        return;
    // Nothing would ever end the consent step otherwise.
    Log().Error("IDFAAuthorizationOverlay could not be opened; asking the system at once");
    HalGmIDFAController::RequestAuthorization(request.OpenedAtStart, request.IsInitial);
}

}  // namespace cubeisles
