#pragma once
// The wrapper of the push-notification SDK: starts it, registers the device, and stores and announces
// the subscriber id and push token once the SDK has delivered both. The device counts as registered
// ("PushRegistered") only once the SDK has confirmed it with a complete answer, so a device whose first
// answer never came or came incomplete asks again on a later run. The push token is a secret of the
// device: it is stored, handed on, and never written to a log.

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorPushNotification {
public:
    /// Both ids arrived (subscriber id, push token).
    Event<const std::string&, const std::string&> PushAttributesAvailable;
    /// A notification was opened with additional data (data, action id).
    static inline Event<const JsonValue&, const std::string&> NotificationOpened;

    /// Starts the SDK with `appKey` and sets the external user id once the server session exists.
    explicit QorPushNotification(const std::string& appKey);
    QorPushNotification(const QorPushNotification&) = delete;
    QorPushNotification& operator=(const QorPushNotification&) = delete;

    /// Registers when not confirmed yet; in every case asks the SDK for the ids.
    void RegisterForPushNotifications();
    void IdsAvailable(const std::string& oneSignalId, const std::string& pushToken);
    void SetSubscription(bool isSubscribed);
    static bool RegisteredToPushNotification();

    /// Component "QorPushNotification", level Debug.
    QorLog Log{"QorPushNotification", DebugLevels::Debug, QorLog::Errors::AlwaysWrite};

private:
    void SetExternalUserId();

    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace cubeisles
