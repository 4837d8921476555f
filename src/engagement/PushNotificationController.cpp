/*
 * Holds back the push SDK wrapper until the game-master client is initialized and the server's
 * switch reads true, then builds it and passes its ids event on through the static one. Initialize
 * hands this work to a callback, so the wrapper may still be null when it returns. With both ids
 * already stored, the wrapper is built but no registration is requested.
 */
#include "engagement/PushNotificationController.h"

#include "data/QorPlayerData.h"
#include "engagement/EngagementServices.h"
#include "engagement/QorPushNotification.h"
#include "platform/core/Engine.h"

namespace cubeisles {

PushNotificationController& PushNotificationController::Instance() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<PushNotificationController>();
        // The hook empties the slot but keeps the slot itself, so the next call after a reset
        // builds a fresh controller.
        Engine::AddResetHook([made] { made->reset(); });
        return made;
    }();
    if (!*slot) slot->reset(new PushNotificationController());
    return **slot;
}

PushNotificationController::~PushNotificationController() = default;

bool PushNotificationController::IsPushAttributesAvailable() {
    return !QorPlayerData::OneSignalId().empty() && !QorPlayerData::PushToken().empty();
}

void PushNotificationController::Initialize(std::function<bool()> pushEnabled, std::string appKey) {
    std::weak_ptr<int> life = _life;
    EngagementServices::DoAfterGameMasterInitialized(
        [this, life, pushEnabled = std::move(pushEnabled), appKey = std::move(appKey)] {
            // The life token must be tested before any member is touched, as the controller may be
            // gone by now. An existing wrapper turns a repeated Initialize into a no-op.
            if (life.expired() || _qorPushNotification) return;
            _pushEnabled = pushEnabled && pushEnabled();
            if (!_pushEnabled) {
                Log.Debug("Push notifications are OFF");
                return;
            }
            _qorPushNotification = std::make_unique<QorPushNotification>(appKey);
            _forward = _qorPushNotification->PushAttributesAvailable.Subscribe(
                [](const std::string& id, const std::string& token) {
                    PushAttributesAvailable.Raise(id, token);
                });
            // Until both ids are stored the device asks again, run after run; stored ids that never
            // reached the server are the reporting module's to send.
            if (!IsPushAttributesAvailable()) {
                _qorPushNotification->RegisterForPushNotifications();
                _qorPushNotification->SetSubscription(true);
            }
        });
}

}  // namespace cubeisles
