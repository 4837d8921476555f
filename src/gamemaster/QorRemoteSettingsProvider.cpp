#include "gamemaster/QorRemoteSettingsProvider.h"

#include "runtime/CoroutineController.h"

namespace cubeisles {

QorRemoteSettingsProvider::QorRemoteSettingsProvider()
    : _self(std::make_shared<QorRemoteSettingsProvider*>(this)) {}

void QorRemoteSettingsProvider::DoAfterInitialized(std::function<void()> action) {
    if (_isInitialized) {
        action();
        return;
    }
    auto token = std::make_shared<Subscription>();
    *token = Initialized.Subscribe([this, token, action = std::move(action)](bool) {
        token->Reset();
        action();
    });
}

void QorRemoteSettingsProvider::SetRemoteSettingsReceived(bool isSuccess) {
    _isRemoteSettingsReceived = isSuccess;
    RemoteSettingsReceived.Raise(isSuccess);
    // A second delivery while the first deferral still waits (game time stands still at a time scale of
    // 0) replaces it, so the key is never registered twice and Initialized carries the latest result.
    if (CoroutineController::IsCoroutineRunning(kInitializationKey))
        CoroutineController::StopCoroutine(kInitializationKey);
    std::weak_ptr<QorRemoteSettingsProvider*> self = _self;
    CoroutineController::DoAfterFixedUpdate(
        [self, isSuccess] {
            auto alive = self.lock();
            if (!alive) return;
            QorRemoteSettingsProvider& provider = **alive;
            provider._isInitialized = true;
            provider.Initialized.Raise(isSuccess);
        },
        std::string(kInitializationKey), /*ignoreTimeScale=*/false);
}

}  // namespace cubeisles
