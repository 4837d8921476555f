#pragma once
// The game-master server's remote settings: the flat table of named values that arrives with a
// successful initialization, kept under the preference key "settings" for starts without a connection.
// Created by QorGm on first use of its RemoteSettings. With a connection at that moment it waits for the
// initialization's outcome (the server's table, or the stored copy when an attempt fails); without one it
// uses the stored copy at once and keeps it for the rest of the run. Either way Initialized follows, so
// start-up always goes on: with the server's table, the stored one, or none (every default).

#include <string>
#include <string_view>

#include "gamemaster/QorGmGameSettings.h"
#include "gamemaster/QorRemoteSettingsProvider.h"
#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"

namespace cubeisles {

class QorGmRemoteSettings final : public QorRemoteSettingsProvider {
public:
    /// Preference-store key of the stored table (the server's text exactly as received).
    static constexpr const char* kSettingsKey = "settings";

    QorGmRemoteSettings();
    ~QorGmRemoteSettings() override;

    bool HasKey(std::string_view key) override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;

    /// The current table (one per process; empty until a table arrives).
    static const JsonValue& Table();
    /// Component "QorGmRemoteSettings", level Info.
    static QorLog& Log();

private:
    void OnQorGmInitialized(const JsonValue& parameters, const QorGmGameSettings& gameSettings);
    void OnQorGmInitializationFailed();
    void StartOffline();
    /// The value under `key` when settings are available; logs and gives none when they are not.
    const JsonValue* Lookup(std::string_view key);

    Subscription _initializedToken;
    Subscription _failedToken;
};

}  // namespace cubeisles
