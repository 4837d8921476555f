#pragma once
// The build's settings: per-build identifiers, server addresses and the application version, read from
// a JSON object in content/settings.json (or the file given with --settings). A release build ships its
// own file; the one in the repository points every address at loopback. A missing or broken file, a
// missing key or a value of the wrong kind gives the caller's default and a logged error, never a stop.
// A setting whose name ends in "Url" is a server's address: when it is not an http or https URL (empty,
// another scheme, blanks or control characters) it is reported once and reads as an empty text, so that
// nothing is sent anywhere it did not mean.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/io/JsonValue.h"

namespace cubeisles {

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";
    /// Longest settings file read.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    /// Empty settings: every read gives its default.
    Settings() = default;
    /// Settings from a JSON object (anything else reads as empty).
    explicit Settings(JsonValue values);

    /// Reads a settings file; a file that is missing or not a JSON object is logged and reads as empty.
    static Settings Load(const std::filesystem::path& file);
    /// The same from text; `source` names it in messages.
    static Settings Parse(std::string_view text, std::string_view source);

    /// The settings of this run, loaded from File() on first use.
    static const Settings& Current();
    /// The file Current() reads: the one set with SetFile, else settings.json in the content folder.
    static std::filesystem::path File();
    /// Uses another file (the --settings option); Current() reads it on next use.
    static void SetFile(std::filesystem::path file);
    /// Replaces the settings of this run (tools and tests); Reload() goes back to the file.
    static void SetCurrent(Settings settings);
    /// Forgets the settings of this run; Current() reads File() again on next use.
    static void Reload();

    bool HasKey(std::string_view key) const;
    /// Typed reads: the value under `key`, or `defaultValue` when it is missing or of another kind.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    long long GetInt(std::string_view key, long long defaultValue = 0) const;
    double GetNumber(std::string_view key, double defaultValue = 0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;

    const JsonValue& Values() const { return _values; }

    /// Whether `url` can be a server's address: http:// or https://, a host, no blanks or control
    /// characters.
    static bool IsServerAddress(std::string_view url);

private:
    void DropBadAddresses();
    const JsonValue* Find(std::string_view key, bool (JsonValue::*is)() const, const char* kind) const;
    JsonValue _values = JsonValue::MakeObject();
};

}  // namespace cubeisles
