#pragma once
// The tracking-consent state of the advertising id. Only iOS asks the player; on this build's platforms
// no consent is needed: the status stays NotNecessary, every consent request calls back at once and the
// game's explanation overlay is never triggered.

#include <functional>
#include <string>

#include "engagement/IDFAAuthorizationStatus.h"
#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class HalGmIDFAController {
public:
    static constexpr const char* kRequestedKey = "idfaAuthorizationRequested";

    static inline Event<IDFAAuthorizationStatus> AuthorizationStatusChanged;
    /// The game's own overlay should be shown (atStart, isInitial).
    static inline Event<bool, bool> IDFACustomUiAuthorizationInitiated;

    static IDFAAuthorizationStatus AuthorizationStatus();
    static bool IsAuthorizationNeeded();
    /// Tries the consent prompt and runs `callback` when the consent step is over (at once here).
    static void TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                           std::function<void()> callback);
    static void TriggerRequestAuthorization(bool atStart, bool isInitial, bool withCustomUi);
    /// The native request, once per installation while requests are enabled.
    static void RequestAuthorization(bool atStart, bool isInitial, bool enabled = true);
    static void ExecuteCallback();

    /// Component "HalGmIDFAController", level Debug.
    static QorLog& Log();
};

}  // namespace cubeisles
