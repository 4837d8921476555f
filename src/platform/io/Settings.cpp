#include "platform/io/Settings.h"

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"

namespace cubeisles {
namespace {

struct SettingsState {
    std::optional<std::filesystem::path> File;
    std::unique_ptr<Settings> Current;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

std::filesystem::path ContentDirectory() {
#ifdef CUBEISLES_CONTENT_DIR
    return CUBEISLES_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace

Settings::Settings(JsonValue values) {
    if (values.IsObject()) _values = std::move(values);
}

Settings Settings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        PlatformLog::Write(LogKind::Error,
                           "Settings file cannot be read, defaults are used: " + file.string());
        return Settings();
    }
    std::ostringstream text;
    text << in.rdbuf();
    JsonValue values;
    std::string error;
    if (!Json::TryParse(text.str(), values, &error) || !values.IsObject()) {
        PlatformLog::Write(LogKind::Error,
                           "Settings file is not a JSON object, defaults are used: " + file.string() +
                               (error.empty() ? std::string() : " (" + error + ")"));
        return Settings();
    }
    return Settings(std::move(values));
}

const Settings& Settings::Current() {
    auto& state = State();
    if (!state.Current) state.Current = std::make_unique<Settings>(Load(File()));
    return *state.Current;
}

std::filesystem::path Settings::File() {
    auto& state = State();
    return state.File ? *state.File : ContentDirectory() / kFileName;
}

void Settings::SetFile(std::filesystem::path file) {
    State().File = std::move(file);
    State().Current.reset();
}

void Settings::SetCurrent(Settings settings) {
    State().Current = std::make_unique<Settings>(std::move(settings));
}

void Settings::Reload() {
    State().Current.reset();
}

bool Settings::HasKey(std::string_view key) const {
    return _values.Find(key) != nullptr;
}

const JsonValue* Settings::Find(std::string_view key, bool (JsonValue::*is)() const, const char* kind) const {
    const JsonValue* value = _values.Find(key);
    if (!value) return nullptr;
    if (!(value->*is)()) {
        PlatformLog::Write(LogKind::Error,
                           "Setting \"" + std::string(key) + "\" is not " + kind + ", its default is used");
        return nullptr;
    }
    return value;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    const JsonValue* value = Find(key, &JsonValue::IsString, "a text");
    return value ? value->AsString() : std::string(defaultValue);
}

long long Settings::GetInt(std::string_view key, long long defaultValue) const {
    const JsonValue* value = Find(key, &JsonValue::IsInteger, "an integer");
    return value ? value->AsInteger() : defaultValue;
}

double Settings::GetNumber(std::string_view key, double defaultValue) const {
    const JsonValue* value = Find(key, &JsonValue::IsNumber, "a number");
    return value ? value->AsNumber() : defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
    const JsonValue* value = Find(key, &JsonValue::IsBool, "a boolean");
    return value ? value->AsBool() : defaultValue;
}

}  // namespace cubeisles
