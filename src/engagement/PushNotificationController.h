#pragma once
// Decides when to start push notifications: once the game-master server's game settings switch them on,
// starts the SDK wrapper and asks for the device's ids until both have been stored (a device whose ids
// never arrived, or arrived incomplete, asks again on every run); the reporting module sends the stored
// ids to the server once. With push off nothing is started.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorPushNotification;

class PushNotificationController {
public:
    /// The SDK delivered both ids (subscriber id, push token).
    static inline Event<const std::string&, const std::string&> PushAttributesAvailable;

    static PushNotificationController& Instance();
    ~PushNotificationController();

    /// The stored subscriber id and push token are both non-empty.
    static bool IsPushAttributesAvailable();

    /// After the game-master client initializes: `pushEnabled` (the server's switch) decides; `appKey` is
    /// the SDK's application key.
    void Initialize(std::function<bool()> pushEnabled, std::string appKey);

    bool PushEnabled() const { return _pushEnabled; }
    QorPushNotification* Wrapper() const { return _qorPushNotification.get(); }

    /// Component "PushNotificationController", level Debug.
    QorLog Log{"PushNotificationController", DebugLevels::Debug, QorLog::Errors::AlwaysWrite};

private:
    std::unique_ptr<QorPushNotification> _qorPushNotification;
    Subscription _forward;
    bool _pushEnabled = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace cubeisles
