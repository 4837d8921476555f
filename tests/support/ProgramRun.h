#pragma once
// Helpers of the tests that run the real program: a settings file made from the shipped one with the
// game-master server moved to a loopback port where nothing listens (so that a run never depends on what
// else the machine runs), a data folder holding stored remote settings, a run of the program with its
// output kept, and a fixture holding the runs' scratch folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"
#include "platform/io/PreferenceStore.h"
#include "support/GameMasterServer.h"

namespace cubeisles::test {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A path in single quotes for the shell.
inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

/// Writes to `file` the shipped settings with the members of `changes` put over them, the game-master
/// server on a closed loopback port.
inline void WriteOfflineSettings(const std::filesystem::path& file,
                                 const JsonValue& changes = JsonValue::MakeObject()) {
    JsonValue settings;
    ASSERT_TRUE(Json::TryParse(ReadText(CUBEISLES_SOURCE_DIR "/content/settings.json"), settings));
    settings.Set("gameMasterBaseUrl", "http://127.0.0.1:" + std::to_string(GameMasterServer::UnusedPort()));
    for (const JsonMember& member : changes.Members()) settings.Set(member.Key, member.Value);
    std::ofstream(file, std::ios::binary) << Json::Write(settings);
}

/// Makes `dir` a data folder whose preference store holds `remoteSettings` (JSON text) as the remote
/// settings a former run received, which an offline run starts from.
inline void StoreRemoteSettings(const std::filesystem::path& dir, const std::string& remoteSettings) {
    std::filesystem::create_directories(dir);
    PreferenceStore store(dir / PreferenceStore::kFileName);
    store.SetString("settings", remoteSettings);
}

/// Runs the program with `arguments` (already quoted for the shell), its output to `log`; the exit
/// status, or -1 when it did not exit. The leak check is this process's, not the program's.
inline int RunProgram(const std::string& arguments, const std::filesystem::path& log) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' '" +
                            CUBEISLES_BINARY "' " + arguments + " >" + Quoted(log) + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A suite that runs the program: one scratch folder per suite and process (`Dir`), emptied before each
/// test and removed after one that passed (CUBEISLES_KEEP_RUNS keeps it, to look at the runs' logs,
/// events and pictures), and the program's preference store opened from here once it has quit.
class ProgramFolderTest : public ::testing::Test {
protected:
    /// `folder` names the suite's scratch folder under the test temporary directory.
    explicit ProgramFolderTest(const char* folder) : _folder(folder) {}
    void SetUp() override {
        Dir = std::filesystem::path(::testing::TempDir()) / (_folder + std::to_string(getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
        Engine::Reset();
        if (!HasFailure() && !std::getenv("CUBEISLES_KEEP_RUNS")) std::filesystem::remove_all(Dir);
    }
    /// The store the program left in `Dir`/data.
    PreferenceStore& Store() {
        PreferenceStore::CloseCurrent();
        DataDirectory::SetOverride(Dir / "data");
        return PreferenceStore::Current();
    }

    std::filesystem::path Dir;

private:
    std::string _folder;
};

}  // namespace cubeisles::test
