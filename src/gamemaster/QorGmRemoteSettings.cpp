#include "gamemaster/QorGmRemoteSettings.h"

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/core/Engine.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {
namespace {

JsonValue& SettingsTable() {
    static JsonValue table = [] {
        Engine::AddResetHook([] { SettingsTable() = JsonValue::MakeObject(); });
        return JsonValue::MakeObject();
    }();
    return table;
}

}  // namespace

QorLog& QorGmRemoteSettings::Log() {
    static QorLog log("QorGmRemoteSettings", DebugLevels::Info);
    return log;
}

const JsonValue& QorGmRemoteSettings::Table() {
    return SettingsTable();
}

QorGmRemoteSettings::QorGmRemoteSettings() {
    // The choice below is made once, for the whole run: made before the watch's first reading, it reads
    // "no connection" whatever the network and never takes the server's table.
    if (!InternetConnectionController::IsInitialized())
        Log().Warning("Remote settings are made BEFORE the connectivity watch has taken its first reading.");
    if (InternetConnectionController::HasConnection()) {
        _initializedToken = QorGm::Initialized.Subscribe(
            [this](const JsonValue& parameters, const QorGmGameSettings& settings) {
                OnQorGmInitialized(parameters, settings);
            });
        _failedToken = QorGm::InitializationFailed.Subscribe([this] { OnQorGmInitializationFailed(); });
        return;
    }
    Log().Warning("There is NO internet connection, the stored remote settings are used.");
    StartOffline();
}

QorGmRemoteSettings::~QorGmRemoteSettings() = default;

void QorGmRemoteSettings::OnQorGmInitialized(const JsonValue& parameters, const QorGmGameSettings&) {
    _initializedToken.Reset();
    const JsonValue* settings = parameters.Find("settings");
    if (!settings) {
        Log().Debug("Server did NOT return any RemoteSettings");
        // Start-up waits for Initialized, and a client that has initialized never fails again: without a
        // table from the server the stored one (or none) is what this run gets.
        _failedToken.Reset();
        StartOffline();
        return;
    }
    // The table travels as JSON text inside a JSON string; an object sent as it is reads the same.
    const std::string text = settings->IsString() ? settings->AsString() : Json::Write(*settings);
    JsonValue table;
    if (!Json::TryParse(text, table) || !table.IsObject()) {
        // Keeping the last good copy beats storing text that no later start could use.
        Log().Error("Remote settings are NOT a JSON object, the stored settings are used: " + text);
        StartOffline();
        return;
    }
    SettingsTable() = std::move(table);
    PreferenceStore::Current().SetString(kSettingsKey, text);
    SetRemoteSettingsReceived(true);
}

void QorGmRemoteSettings::OnQorGmInitializationFailed() {
    _failedToken.Reset();
    Log().Warning("The game-master client could NOT initialize, the stored remote settings are used.");
    StartOffline();
}

void QorGmRemoteSettings::StartOffline() {
    std::optional<std::string> stored = PreferenceStore::Current().TryGetString(kSettingsKey);
    if (stored) {
        JsonValue table;
        if (Json::TryParse(*stored, table) && table.IsObject()) {
            SettingsTable() = std::move(table);
        } else {
            Log().Error("Stored remote settings are NOT a JSON object, an empty table is used.");
            SettingsTable() = JsonValue::MakeObject();
        }
    }
    SetRemoteSettingsReceived(stored.has_value());
}

const JsonValue* QorGmRemoteSettings::Lookup(std::string_view key) {
    if (!IsRemoteSettingsReceived()) {
        Log().Error("QorRemoteSettings did NOT received!");
        return nullptr;
    }
    return SettingsTable().Find(key);
}

bool QorGmRemoteSettings::HasKey(std::string_view key) {
    return Lookup(key) != nullptr;
}

std::int32_t QorGmRemoteSettings::GetInt(std::string_view key, std::int32_t defaultValue) {
    const JsonValue* value = Lookup(key);
    if (!value) return defaultValue;
    return QorGmValueText::ReadInt(QorGmValueText::TextOf(*value)).value_or(0);
}

float QorGmRemoteSettings::GetFloat(std::string_view key, float defaultValue) {
    const JsonValue* value = Lookup(key);
    if (!value) return defaultValue;
    return QorGmValueText::ReadFloat(QorGmValueText::TextOf(*value)).value_or(0.0f);
}

bool QorGmRemoteSettings::GetBool(std::string_view key, bool defaultValue) {
    const JsonValue* value = Lookup(key);
    if (!value) return defaultValue;
    return QorGmValueText::ReadBool(QorGmValueText::TextOf(*value)).value_or(false);
}

std::string QorGmRemoteSettings::GetString(std::string_view key, std::string_view defaultValue) {
    const JsonValue* value = Lookup(key);
    if (!value) return std::string(defaultValue);
    return QorGmValueText::TextOf(*value);
}

}  // namespace cubeisles
