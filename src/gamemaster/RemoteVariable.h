#pragma once
// A configuration value that the game-master server may tune: a key in the remote settings table and a
// local default. It reads the default until a table arrives and the server's value from then on,
// following every later delivery. A variable with an empty key is a fixed value and never changes.

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorRemoteSettingsProvider;

class RemoteVariable {
public:
    virtual ~RemoteVariable();
    RemoteVariable(const RemoteVariable&) = delete;
    RemoteVariable& operator=(const RemoteVariable&) = delete;

    /// The key in the remote settings table; empty for a fixed value.
    const std::string& RemoteKey() const { return _remoteKey; }
    /// The current value as text.
    virtual std::string ConvertToString() const = 0;
    /// Replaces the value with the provider's reading for the key.
    virtual void UpdateValue() = 0;
    std::string ToString() const { return ConvertToString(); }

protected:
    explicit RemoteVariable(std::string remoteKey);
    /// Takes the remote value if a table is already there and follows later deliveries; the typed
    /// variables call it once their value is set (a base constructor cannot reach their UpdateValue).
    void Attach();
    /// The provider of the settings, or none once it is gone.
    QorRemoteSettingsProvider* Provider() const;
    /// Component "RemoteVariable", level Info.
    static QorLog& Log();

private:
    void TryUpdateValue(bool isSuccess);

    std::string _remoteKey;
    std::weak_ptr<QorRemoteSettingsProvider> _provider;
    Subscription _receivedToken;
};

/// The typed part shared by the four kinds.
template <class T>
class RemoteValue : public RemoteVariable {
public:
    /// The local default given at construction.
    const T DefaultValue;
    /// The current value; starts as the default.
    T Value;

protected:
    RemoteValue(std::string remoteKey, T defaultValue)
        : RemoteVariable(std::move(remoteKey)), DefaultValue(defaultValue), Value(std::move(defaultValue)) {}
};

}  // namespace cubeisles
