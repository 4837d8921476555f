#pragma once
// The build's versions: the application version the game reports and checks against the server's
// minimum (the settings' "applicationVersion", a decimal number such as "1.3"), and the build record
// (commit and build number), written by the build tooling into the packaged resources as
// Resources/Version.asset under the content folder, a JSON object with "m_Commit" and "m_BuildNumber".
// Without that file (a developer's build) the record's defaults stand.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cubeisles {

class VersionProvider {
public:
    static constexpr const char* versionSettingsAssetName = "Version";
    static constexpr const char* versionSettingsPath = "Resources";
    static constexpr const char* versionSettingsAssetExtension = ".asset";
    static constexpr const char* applicationVersionSetting = "applicationVersion";
    /// The application version of a settings file that names none.
    static constexpr const char* defaultApplicationVersion = "1.0";

    /// The record, loaded on first use.
    static VersionProvider& Instance();
    /// Where the packaged resources live (the content folder); forgets the loaded record.
    static void SetResourceDirectory(std::filesystem::path directory);

    /// The application version of the current settings as a number; none when the setting is not a
    /// version. What is wrong with the setting is reported once, as one error, however often it is read.
    static std::optional<float> ApplicationVersion();
    /// A version text as a decimal number in invariant notation: "1.3" is 1.3, "1.3.2" gives its leading
    /// number 1.3 (`exact` false), and a text that does not start with a digit gives none.
    static std::optional<float> ParseApplicationVersion(std::string_view text, bool* exact = nullptr);

    const std::string& Commit() const { return m_Commit; }
    int BuildNumber() const { return m_BuildNumber; }
    /// Marks the record changed for the editor's tooling; nothing to do in the game.
    void DirtyEditor() {}

private:
    std::string m_Commit = "none-auto";
    int m_BuildNumber = 1;
};

}  // namespace cubeisles
