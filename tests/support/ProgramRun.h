#pragma once
// Helpers of the tests that run the real program: a settings file made from the shipped one with the
// game-master server moved to a loopback port where nothing listens (so that a run never depends on what
// else the machine runs), a data folder holding stored remote settings, and a run of the program with its
// output kept.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace cubeisles::test
