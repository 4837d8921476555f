#pragma once
// The build's version record (commit and build number), written by the build tooling into the packaged
// resources as Resources/Version.asset under the content folder, a JSON object with "m_Commit" and
// "m_BuildNumber". Without that file (a developer's build) the defaults stand.

#include <filesystem>
#include <string>

namespace cubeisles {

class VersionProvider {
public:
    static constexpr const char* versionSettingsAssetName = "Version";
    static constexpr const char* versionSettingsPath = "Resources";
    static constexpr const char* versionSettingsAssetExtension = ".asset";

    /// The record, loaded on first use.
    static VersionProvider& Instance();
    /// Where the packaged resources live (the content folder); forgets the loaded record.
    static void SetResourceDirectory(std::filesystem::path directory);

    const std::string& Commit() const { return m_Commit; }
    int BuildNumber() const { return m_BuildNumber; }
    /// Marks the record changed for the editor's tooling; nothing to do in the game.
    void DirtyEditor() {}

private:
    std::string m_Commit = "none-auto";
    int m_BuildNumber = 1;
};

}  // namespace cubeisles
