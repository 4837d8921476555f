/*
 * Wraps the push SDK: starts it, asks for the device's ids, stores them and raises events for
 * opened notifications and arrived ids. Construction comes first, since it runs StartInit before
 * the other SDK calls. The SDK's answers come back through callbacks that check a life token, so a
 * late one does nothing once the wrapper is destroyed.
 */
#include "engagement/QorPushNotification.h"

#include "data/QorPlayerData.h"
#include "engagement/EngagementServices.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IPushSdk.h"

namespace cubeisles {

QorPushNotification::QorPushNotification(const std::string& appKey) {
    PushSdkOptions options;
    // The SDK is told not to prompt by itself; registration is requested from
    // RegisterForPushNotifications instead.
    options.AutoPrompt = false;
    options.InAppLaunchUrl = true;
    options.InFocusDisplay = false;
    std::weak_ptr<int> life = _life;
    EngagementSdks::Push().StartInit(
        appKey, options,
        [this, life](const std::string& body, const JsonValue& additionalData, const std::string& actionId) {
            if (life.expired()) return;
            Log.Info("HandleNotificationOpened:" + body);
            // A notification without extra data is logged but raises no event.
            if (additionalData.IsObject() && additionalData.Size() > 0)
                NotificationOpened.Raise(additionalData, actionId);
        });
    Log.Debug("OneSignal is initialized");
    EngagementServices::DoAfterGameMasterInitialized([this, life] {
        if (!life.expired()) SetExternalUserId();
    });
}

bool QorPushNotification::RegisteredToPushNotification() {
    return QorPlayerData::PushRegistered();
}

void QorPushNotification::SetExternalUserId() {
    if (EngagementServices::GameMaster)
        EngagementSdks::Push().SetExternalUserId(std::to_string(EngagementServices::GameMaster->PlayerId()));
}

void QorPushNotification::RegisterForPushNotifications() {
    // The stored flag skips only the registration request; the ids are asked for either way, so a
    // registered device can still deliver them.
    if (!RegisteredToPushNotification()) {
        Log.Debug("Register for push");
        EngagementSdks::Push().RegisterForPushNotifications();
    }
    std::weak_ptr<int> life = _life;
    EngagementSdks::Push().IdsAvailable([this, life](const std::string& id, const std::string& token) {
        if (!life.expired()) IdsAvailable(id, token);
    });
}

void QorPushNotification::IdsAvailable(const std::string& oneSignalId, const std::string& pushToken) {
    // The token is never written out, only whether there is one.
    Log.Debug("Ids arrived. OneSignalId: " + (oneSignalId.empty() ? std::string("(none)") : oneSignalId) +
                  ", push token: " + (pushToken.empty() ? "(none)" : "(present)"),
              "IdsAvailable");
    // One id without the other is dropped whole: nothing is stored, the registered flag stays as
    // it was and no event is raised, so earlier stored ids are not overwritten by a partial pair.
    if (oneSignalId.empty() || pushToken.empty()) {
        Log.Warning("Push info is INCOMPLETE! Do Not send to server");
        return;
    }
    // Both ids are stored before the event is raised, so a listener that reads them back from the
    // player data finds the new pair.
    QorPlayerData::SetOneSignalId(oneSignalId);
    QorPlayerData::SetPushToken(pushToken);
    QorPlayerData::SetPushRegistered(true);
    SetExternalUserId();
    PushAttributesAvailable.Raise(oneSignalId, pushToken);
}

void QorPushNotification::SetSubscription(bool isSubscribed) {
    Log.Debug(std::string("Set subscription: ") + QorLog::Bool(isSubscribed));
    QorPlayerData::SetPushSubscribed(isSubscribed);
    EngagementSdks::Push().SetSubscription(isSubscribed);
}

}  // namespace cubeisles
