#pragma once
// What the game needs of the push-notification SDK: start-up with the application key and its options,
// registration with the operating system, the subscriber id and push token once known, the subscription
// switch and the external user id, and a handler for opened notifications. A phone build puts the vendor
// SDK behind it; the desktop has DesktopPushService.

#include <functional>
#include <string>

#include "platform/io/JsonValue.h"

namespace cubeisles {

struct PushSdkOptions {
    bool AutoPrompt = false;      ///< ask for the permission at start (no: the game asks)
    bool InAppLaunchUrl = true;   ///< open a notification's link inside the app
    bool InFocusDisplay = false;  ///< show notifications that arrive while the game is in front
};

class IPushSdk {
public:
    using NotificationOpenedHandler = std::function<void(
        const std::string& body, const JsonValue& additionalData, const std::string& actionId)>;
    using IdsHandler = std::function<void(const std::string& subscriberId, const std::string& pushToken)>;

    virtual ~IPushSdk() = default;
    virtual void StartInit(const std::string& appKey, const PushSdkOptions& options,
                           NotificationOpenedHandler onOpened) = 0;
    virtual void RegisterForPushNotifications() = 0;
    /// Answers once, later, with the ids known then; either may be empty.
    virtual void IdsAvailable(IdsHandler handler) = 0;
    virtual void SetSubscription(bool subscribed) = 0;
    virtual void SetExternalUserId(const std::string& id) = 0;
};

}  // namespace cubeisles
