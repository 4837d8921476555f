/*
 * Turns a JSON object into typed lookups with defaults and keeps one lazily loaded instance for
 * the process. Load reads the text and hands it to Parse, and the parsed object goes through the
 * constructor, which checks the address settings before a caller can read them. The chosen file
 * and the loaded instance sit in one shared state. Changing the file or reloading only drops the
 * instance, and the next Current() loads it again.
 */
#include "platform/io/Settings.h"

#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"
#include "platform/io/TextFile.h"

namespace cubeisles {
namespace {

// File stays empty until SetFile is called; Current is null whenever the next use has to load the
// settings.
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
    // A value of another type is dropped and _values keeps the empty object from its initializer,
    // so lookups have an object to search either way.
    if (values.IsObject()) _values = std::move(values);
    DropBadAddresses();
}

bool Settings::IsServerAddress(std::string_view url) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    std::string scheme(url.substr(0, schemeEnd));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    // Blanks and control characters would end the address early or smuggle text into a request line.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t hostEnd = rest.find_first_of("/?#");
    return hostEnd != 0 && !rest.empty();
}

// A value that is not a text fails as well: a number under "shopUrl" ends up as an empty text, and
// GetString then returns that text, not the caller's default.
void Settings::DropBadAddresses() {
    // Keys are collected first and replaced after the loop, so that _values is not changed while
    // its members are being walked.
    std::vector<std::string> bad;
    for (const auto& member : _values.Members()) {
        if (!member.Key.ends_with("Url")) continue;
        if (member.Value.IsString() && IsServerAddress(member.Value.AsString())) continue;
        // Reported here, once, written as JSON so that a control character cannot break the line.
        PlatformLog::Write(LogKind::Error, "Setting \"" + PlatformLog::Excerpt(member.Key) +
                                               "\" is not an http or https address, nothing is sent to it: " +
                                               PlatformLog::Excerpt(Json::Write(member.Value)));
        bad.push_back(member.Key);
    }
    // An empty text reaches no server: whatever would have been sent there stays at home.
    for (auto& key : bad) _values.Set(std::move(key), std::string());
}

Settings Settings::Load(const std::filesystem::path& file) {
    std::string error;
    const auto text = TextFile::Read(file, kMaxFileBytes, &error);
    if (!text) {
        PlatformLog::Write(LogKind::Error, "Settings file cannot be read, defaults are used: " +
                                               file.string() + " (" + error + ")");
        return Settings();
    }
    return Parse(*text, file.string());
}

Settings Settings::Parse(std::string_view text, std::string_view source) {
    JsonValue values;
    std::string error;
    if (!Json::TryParse(text, values, &error)) {
        PlatformLog::Write(LogKind::Error, "Settings file is not valid JSON, defaults are used: " +
                                               std::string(source) + " (" + error + ")");
        return Settings();
    }
    if (!values.IsObject()) {
        PlatformLog::Write(LogKind::Error,
                           "Settings file is not a JSON object, defaults are used: " + std::string(source));
        return Settings();
    }
    return Settings(std::move(values));
}

// The reference holds only until SetFile, SetCurrent or Reload replaces or drops the instance. A
// failed load is kept as empty settings, so it is not retried on each call.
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
    // Without this, Current() would go on answering from the previous file.
    State().Current.reset();
}

void Settings::SetCurrent(Settings settings) {
    State().Current = std::make_unique<Settings>(std::move(settings));
}

// The file chosen with SetFile is kept; only the loaded values go.
void Settings::Reload() {
    State().Current.reset();
}

bool Settings::HasKey(std::string_view key) const {
    return _values.Find(key) != nullptr;
}

// Shared by the typed getters: `is` is the test for the wanted kind, and null tells the getter to
// use its default. A missing key is silent here, while a wrong kind is logged at every read.
const JsonValue* Settings::Find(std::string_view key, bool (JsonValue::*is)() const, const char* kind) const {
    const JsonValue* value = _values.Find(key);
    if (!value) return nullptr;
    if (!(value->*is)()) {
        PlatformLog::Write(LogKind::Error, "Setting \"" + PlatformLog::Excerpt(key) + "\" is not " + kind +
                                               ", its default is used");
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
