#pragma once
// The source of remote settings: a table of named values the game-master server sends, read through
// typed getters with the caller's default. It tells when a table is available (RemoteSettingsReceived,
// at once) and when start-up may go on (Initialized, one physics-step interval later, so every remote
// variable already holds its new value before anything that waited for Initialized runs).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorRemoteSettingsProvider {
public:
    /// The scheduler key of the deferred Initialized.
    static constexpr const char* kInitializationKey = "FirebaseInitialization";

    virtual ~QorRemoteSettingsProvider() = default;
    QorRemoteSettingsProvider(const QorRemoteSettingsProvider&) = delete;
    QorRemoteSettingsProvider& operator=(const QorRemoteSettingsProvider&) = delete;

    /// Raised one fixed-step interval after settings were received or found missing.
    Event<bool> Initialized;
    /// Raised at once when settings were received or found missing.
    Event<bool> RemoteSettingsReceived;

    /// Set just before Initialized is raised; never cleared.
    bool IsInitialized() const { return _isInitialized; }
    /// Whether a settings table is available.
    bool IsRemoteSettingsReceived() const { return _isRemoteSettingsReceived; }

    /// Runs the action now when initialized, else once on the next Initialized (whatever its flag).
    void DoAfterInitialized(std::function<void()> action);
    /// Records whether a table is available, raises RemoteSettingsReceived now and Initialized one
    /// fixed-step interval later (game time).
    void SetRemoteSettingsReceived(bool isSuccess);

    virtual bool HasKey(std::string_view key) = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;

protected:
    QorRemoteSettingsProvider();
    /// Component "QorRemoteSettingsProvider", level Info.
    QorLog Log{"QorRemoteSettingsProvider", DebugLevels::Info};

private:
    bool _isInitialized = false;
    bool _isRemoteSettingsReceived = false;
    /// Lets a deferred action find out that its provider is gone.
    std::shared_ptr<QorRemoteSettingsProvider*> _self;
};

}  // namespace cubeisles
