#pragma once
// The desktop stand-in of the push-notification SDK. Registering asks the (pretend) operating system for
// a push token; an ids request answers a configured delay later with the subscriber id and, once
// registered, the token, unless the settings make the answer incomplete (always, or for a seeded share
// of answers), as a device whose token never came would. Calls go to the SDK event file, the token never
// (only whether there was one). Ids are drawn from the seed, so one seed is one device.

#include "platform/sdk/DesktopEngagementSettings.h"
#include "platform/sdk/DesktopSdkTimers.h"
#include "platform/sdk/IPushSdk.h"
#include "platform/sdk/Pcg32.h"

namespace cubeisles {

class DesktopPushService final : public IPushSdk {
public:
    explicit DesktopPushService(DesktopPushSettings settings = {});

    void StartInit(const std::string& appKey, const PushSdkOptions& options,
                   NotificationOpenedHandler onOpened) override;
    void RegisterForPushNotifications() override;
    void IdsAvailable(IdsHandler handler) override;
    void SetSubscription(bool subscribed) override;
    void SetExternalUserId(const std::string& id) override;

    bool IsStarted() const { return _started; }
    /// Opens a notification as if the player had tapped it (tools, tests).
    void OpenNotification(const std::string& body, const JsonValue& additionalData,
                          const std::string& actionId);

private:
    DesktopPushSettings _settings;
    DesktopSdkTimers _timers;
    Pcg32 _random;
    std::string _subscriberId, _pushToken;
    NotificationOpenedHandler _onOpened;
    bool _started = false;
    bool _registered = false;
};

}  // namespace cubeisles
