#pragma once
// The game's door to the social-analytics SDK: initializes it, activates the app once, and logs app
// events. Reports made before activation wait and go out in order once it comes; the wait is bounded
// (the oldest report gives way once kMaxWaitingReports wait), and a failed initialization drops what
// waits and every later report, so a queue never grows for good. While the SDK covers the game the time
// scale is 0; it is given back when the SDK says so, and at the latest after kMaxCoveredSeconds of real
// time, so the game never stays stopped.

#include <cstddef>
#include <optional>
#include <string>

#include "engagement/IDFAAuthorizationStatus.h"
#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class FacebookController {
public:
    static constexpr std::size_t kMaxWaitingReports = 64;
    static constexpr float kMaxCoveredSeconds = 10;

    static inline Event<> Activated;

    /// Starts the SDK (or activates at once when it is already initialized).
    static void Initialize();
    static void ActivateApp();
    static void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
    /// Logs an app event once activated.
    static void Report(const std::string& eventName, std::optional<float> valueToSum,
                       const JsonValue& parameters);
    /// The SDK's hide callback: false while it covers the game.
    static void OnHideGame(bool isGameShown);

    static bool IsActivated();
    static std::size_t WaitingReports();
    /// Component "FacebookController", level Debug.
    static QorLog& Log();
};

}  // namespace cubeisles
