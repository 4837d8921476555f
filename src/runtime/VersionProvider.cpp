#include "runtime/VersionProvider.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/io/Json.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

struct VersionState {
    std::filesystem::path Directory = CUBEISLES_CONTENT_DIR;
    std::unique_ptr<VersionProvider> Instance;
    QorLog Log{"VersionProvider", DebugLevels::Info};
};

VersionState& State() {
    static VersionState state;
    return state;
}

}  // namespace

void VersionProvider::SetResourceDirectory(std::filesystem::path directory) {
    State().Directory = std::move(directory);
    State().Instance.reset();
}

VersionProvider& VersionProvider::Instance() {
    auto& state = State();
    if (state.Instance) return *state.Instance;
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
