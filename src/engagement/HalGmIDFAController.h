#pragma once
// The tracking-consent state of the advertising id. Where the device asks the player (the tracking-consent
// SDK says so), the first try while nothing is answered shows the system's prompt, preceded by the game's
// own explanation overlay when the A/B switch says so, and the consent step ends with the answer; where no
// consent is needed (Android) the status stays NotNecessary and every request calls back at once.

#include <functional>
#include <string>

#include "engagement/IDFAAuthorizationStatus.h"
#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class HalGmIDFAController {
public:
    static constexpr const char* kRequestedKey = "idfaAuthorizationRequested";
    static constexpr const char* kTotalTryCountKey = "idfaAuthorizationTotalTryCount";

    static inline Event<IDFAAuthorizationStatus> AuthorizationStatusChanged;
    /// The game's own overlay should be shown (atStart, isInitial).
    static inline Event<bool, bool> IDFACustomUiAuthorizationInitiated;
    /// The system's prompt was asked for (atStart, isInitial, the try count).
    static inline Event<bool, bool, int> IDFANativeUiAuthorizationInitiated;

    /// The remote switches: requests allowed, and the game's overlay first (unset: allowed, no
    /// overlay); and the product name the prompt asks for.
    struct Switches {
        std::function<bool()> Enabled;
        std::function<bool()> WithCustomUi;
        std::function<std::string()> AppName;
    };
    static void Initialize(Switches switches);

    static IDFAAuthorizationStatus AuthorizationStatus();
    static bool IsAuthorizationNeeded();
    /// Tries the consent prompt and runs `callback` when the consent step is over: at once when nothing
    /// is to be asked, else after the player's answer.
    static void TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                           std::function<void()> callback);
    static void TriggerRequestAuthorization(bool atStart, bool isInitial);
    /// The system's request, once per installation while requests are enabled; the consent step ends
    /// with its answer (at once when it is not made).
    static void RequestAuthorization(bool atStart, bool isInitial);
    static void ExecuteCallback();
    /// A request is out and its answer not yet in.
    static bool IsRequestPending();
    /// The game's overlay was asked for and the player has not yet gone on from it.
    static bool IsOverlayPending();

    /// Component "HalGmIDFAController", level Debug.
    static QorLog& Log();
};

}  // namespace cubeisles
