/*
 * Two separate values share one function-local state here. The application version is looked up in
 * the current settings at each call, but it is parsed again only when the setting's JSON text has
 * changed. The build record is read from disk on the first Instance() call and then kept, even
 * when the file was missing or unusable. SetResourceDirectory drops that record, so it belongs
 * before the first use of Instance().
 */
#include "runtime/VersionProvider.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"
#include "platform/io/Settings.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

struct VersionState {
    std::filesystem::path Directory = CUBEISLES_CONTENT_DIR;
    std::unique_ptr<VersionProvider> Instance;
    QorLog Log{"VersionProvider", DebugLevels::Info};
    /// The application version setting last read (as JSON text) and what it gave.
    std::optional<std::string> VersionSource;
    // Goes with VersionSource: it holds a result only while VersionSource is set, and empty then
    // means the setting was rejected.
    std::optional<float> Version;

    // A new process reports a wrong setting again, and so does the engine after a reset.
    VersionState() {
        // Clearing the source alone is enough to force a new parse and report. The loaded build
        // record stays. Capturing this is fine because the one VersionState is a static.
        Engine::AddResetHook([this] { VersionSource.reset(); });
    }
};

VersionState& State() {
    static VersionState state;
    return state;
}

/// Reads the setting anew, and reports what is wrong with it, only when it differs from the last read.
std::optional<float> ReadApplicationVersion(const JsonValue* value) {
    VersionState& state = State();
    const JsonValue fallback(VersionProvider::defaultApplicationVersion);
    // A missing setting becomes the string "1.0" and takes the same path as a written one, so it
    // parses exactly and reports nothing.
    if (!value) value = &fallback;
    std::string source = Json::Write(*value);
    // An empty VersionSource equals no string, so the first read and the first after a reset go on
    // to parse.
    if (state.VersionSource == source) return state.Version;
    state.VersionSource = std::move(source);
    bool exact = true;
    // The setting has to be a JSON string: the number 1.3 without quotes gives none and is
    // reported as an error.
    state.Version = value->IsString() ? VersionProvider::ParseApplicationVersion(value->AsString(), &exact)
                                      : std::nullopt;
    const std::string setting = std::string("The setting \"") + VersionProvider::applicationVersionSetting +
                                "\" is " + *state.VersionSource;
    if (!state.Version)
        PlatformLog::Write(LogKind::Error,
                           setting +
                               ", which is not a version number such as \"1.3\": the game does "
                               "not check for a required update and reports version 0 to the "
                               "game-master server.");
    else if (!exact)
        PlatformLog::Write(LogKind::Warning,
                           setting + ", not a plain decimal number; its leading number is used.");
    return state.Version;
}

}  // namespace

void VersionProvider::SetResourceDirectory(std::filesystem::path directory) {
    State().Directory = std::move(directory);
    // Destroys the record, so references from an earlier Instance() must not be used afterwards.
    State().Instance.reset();
}

std::optional<float> VersionProvider::ApplicationVersion() {
    return ReadApplicationVersion(Settings::Current().Values().Find(applicationVersionSetting));
}

std::optional<float> VersionProvider::ParseApplicationVersion(std::string_view text, bool* exact) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Only plain digits and one point: no sign, exponent or blanks, which a version never has.
    const char* stop = begin;
    bool point = false;
    while (stop != end && ((*stop >= '0' && *stop <= '9') || (*stop == '.' && !point))) {
        point = point || *stop == '.';
        ++stop;
    }
    float value = 0;
    // Converts just the scanned part, whatever the locale. For "1.3.2" the scan stops at the
    // second point, 1.3 is read and the end is not reached. For "v1.3" the range is empty and the
    // conversion fails.
    const auto result = std::from_chars(begin, stop, value, std::chars_format::fixed);
    // Read this flag only together with a returned number: an empty text also ends at its end, yet
    // gives none.
    if (exact) *exact = result.ptr == end;
    if (result.ec != std::errc() || result.ptr == begin) return std::nullopt;
    return value;
}

VersionProvider& VersionProvider::Instance() {
    auto& state = State();
    if (state.Instance) return *state.Instance;
    // Stored before the file is opened, so each early return below hands out an object with the
    // defaults.
    state.Instance.reset(new VersionProvider());
    const auto file = state.Directory / versionSettingsPath /
                      (std::string(versionSettingsAssetName) + versionSettingsAssetExtension);
    std::ifstream in(file, std::ios::binary);
    if (!in) return *state.Instance;  // no packaged record: the defaults
    std::stringstream text;
    text << in.rdbuf();
    JsonValue json;
    std::string error;
    const JsonValue* commit = nullptr;
    const JsonValue* build = nullptr;
    if (Json::TryParse(text.str(), json, &error)) {
        commit = json.Find("m_Commit");
        build = json.Find("m_BuildNumber");
    }
    // Both fields must fit or neither is taken, so a commit from the file is not paired with the
    // default build number.
    if (!commit || !commit->IsString() || !build || !build->IsInteger()) {
        state.Log.Warning("The version record " + file.string() + " is not a version record" +
                          (error.empty() ? "" : " (" + error + ")") + "; the defaults are used.");
        return *state.Instance;
    }
    state.Instance->m_Commit = commit->AsString();
    state.Instance->m_BuildNumber = static_cast<int>(build->AsInteger());
    return *state.Instance;
}

}  // namespace cubeisles
