/*
 * Connects a keyed setting to the remote settings provider: Attach takes over any table already
 * received, then subscribes, and each delivery passes through TryUpdateValue, which lets the typed
 * variable read its value.
 */
#include "gamemaster/RemoteVariable.h"

#include "gamemaster/QorGm.h"
#include "gamemaster/QorRemoteSettingsProvider.h"

namespace cubeisles {

QorLog& RemoteVariable::Log() {
    static QorLog log("RemoteVariable", DebugLevels::Info);
    return log;
}

RemoteVariable::RemoteVariable(std::string remoteKey) : _remoteKey(std::move(remoteKey)) {}

RemoteVariable::~RemoteVariable() = default;

void RemoteVariable::Attach() {
    if (_remoteKey.empty()) return;
    std::shared_ptr<QorRemoteSettingsProvider> provider = QorGm::RemoteSettingsShared();
    _provider = provider;
    TryUpdateValue(false);
    _receivedToken =
        provider->RemoteSettingsReceived.Subscribe([this](bool isSuccess) { TryUpdateValue(isSuccess); });
}

QorRemoteSettingsProvider* RemoteVariable::Provider() const {
    return _provider.lock().get();
}

void RemoteVariable::TryUpdateValue(bool) {
    QorRemoteSettingsProvider* provider = Provider();
    if (!provider || !provider->IsRemoteSettingsReceived()) return;
    // A key missing from the table is logged and leaves the value as it was, be it the default or
    // an earlier delivery.
    if (provider->HasKey(_remoteKey))
        UpdateValue();
    else
        Log().Error("Key: '" + _remoteKey + "' does not exist in QorRemoteSettings.");
}

}  // namespace cubeisles
