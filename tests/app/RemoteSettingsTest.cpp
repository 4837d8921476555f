// The remote settings through the real program: the `cubeisles` binary, headless, against a loopback
// game-master server. What the server's table says changes what the game does (the victory popup's
// reward video, the crystals a level pays); the preference store then holds that table exactly as it was
// sent; and later runs, with the server down or with no network at all, play by the stored copy.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"
#include "platform/io/PreferenceStore.h"
#include "support/GameMasterServer.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInitialize = "/tracker/initialize";

/// The event log's lines named `event`.
std::vector<JsonValue> EventsNamed(const fs::path& file, const std::string& event) {
    std::vector<JsonValue> found;
    std::istringstream lines(ReadText(file));
    std::string line;
    while (std::getline(lines, line)) {
        JsonValue fields;
        EXPECT_TRUE(Json::TryParse(line, fields)) << "not JSON: " << line;
        const JsonValue* name = fields.Find("event");
        if (name && name->AsString() == event) found.push_back(std::move(fields));
    }
    return found;
}

std::string Text(const JsonValue& fields, const char* key) {
    const JsonValue* value = fields.Find(key);
    return value && value->IsString() ? value->AsString() : std::string();
}

class RemoteSettingsTest : public ProgramFolderTest {
protected:
    RemoteSettingsTest() : ProgramFolderTest("cubeisles_remote_") {}

    /// Plays the stored level to its victory (the built-in player does not miss) with a settings file
    /// that names the server and pins the network's reachability, so that the run does not depend on
    /// this machine's interfaces. Returns the exit status; the output goes to `name`.txt, the event log
    /// to `name`.jsonl.
    int Play(const std::string& name, const std::string& serverUrl, const char* reachability,
             int untilLevel) {
        JsonValue settings = JsonValue::MakeObject();
        settings.Set("applicationVersion", "1.3");
        settings.Set("gameMasterBaseUrl", serverUrl);
        settings.Set("networkReachability", reachability);
        const fs::path settingsFile = Dir / (name + ".settings.json");
        std::ofstream(settingsFile) << Json::Write(settings);
        return RunProgram("--headless --autoplay --seed 4 --debug-log --frames 1500 --frames-until-level " +
                              std::to_string(untilLevel) + " --data-dir " + Quoted(Dir / "data") +
                              " --settings " + Quoted(settingsFile) + " --events " + Quoted(Events(name)),
                          Output(name));
    }
    fs::path Events(const std::string& name) const { return Dir / (name + ".jsonl"); }
    fs::path Output(const std::string& name) const { return Dir / (name + ".txt"); }

    /// The program's stored remote settings (read once the program has quit).
    std::optional<std::string> StoredSettings() {
        PreferenceStore::CloseCurrent();
        DataDirectory::SetOverride(Dir / "data");
        std::optional<std::string> stored = PreferenceStore::Current().TryGetString("settings");
        PreferenceStore::CloseCurrent();
        return stored;
    }

    /// What the stored table makes of a victory: the popup offers CLAIM x3 and the level pays 100.
    void ExpectTheTablesVictory(const std::string& name) {
        const std::vector<JsonValue> popups = EventsNamed(Events(name), "PopupOpened");
        ASSERT_EQ(popups.size(), 1u) << ReadText(Output(name));
        EXPECT_EQ(Text(popups[0], "popup"), "VictoryPopup");
        EXPECT_EQ(Text(popups[0], "claim"), "CLAIM x3") << "customizations are on";
        const std::vector<JsonValue> credits = EventsNamed(Events(name), "CrystalsCredited");
        ASSERT_FALSE(credits.empty());
        EXPECT_EQ(credits[0].Find("amount")->AsInteger(), 100) << "the level's reward lies in 100..100";
    }
};

TEST_F(RemoteSettingsTest, TheServersTableChangesPlayIsStoredAsSentAndCarriesLaterRunsWithoutIt) {
    // Spaced, and with one number as text, as a server may write it: stored byte for byte, read by value.
    const std::string table =
        R"({"customizationEnabled": true, "minEarnedCoin": "100", "maxEarnedCoin": 100})";
    GameMasterServer server;
    server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                       7, GameMasterServer::FullGameSettings(), table)));

    // A fresh install with the server up: level 1 is played by the server's table.
    ASSERT_EQ(Play("online", server.BaseUrl(), "ReachableViaLocalAreaNetwork", 2), 0)
        << ReadText(Output("online"));
    const std::string online = ReadText(Output("online"));
    ASSERT_EQ(server.Count(kInitialize), 1u) << online;
    EXPECT_EQ(server.Requests()[0].Field("gameId"), "22");
    EXPECT_EQ(online.find("There is NO internet connection"), std::string::npos) << online;
    EXPECT_EQ(online.find("BEFORE the connectivity watch"), std::string::npos) << online;
    ExpectTheTablesVictory("online");
    EXPECT_EQ(StoredSettings(), table);

    // Later runs without the server's answer play the next levels by the stored copy. Offline, the
    // server is up but asks for another game; it is never asked.
    server.SetDefault(kInitialize,
                      GmReply::Json(GameMasterServer::InitializeEnvelope(
                          8, GameMasterServer::FullGameSettings(),
                          R"({"customizationEnabled":false,"minEarnedCoin":7,"maxEarnedCoin":7})")));
    const std::string downUrl = "http://127.0.0.1:" + std::to_string(GameMasterServer::UnusedPort());
    const struct {
        const char* Name;
        std::string Url;
        const char* Reachability;
        const char* Logged;
    } laterRuns[] = {
        {"server-down", downUrl, "ReachableViaLocalAreaNetwork",
         "[QorGmRemoteSettings] : The game-master client could NOT initialize, the stored remote settings "
         "are "
         "used."},
        {"offline", server.BaseUrl(), "NotReachable",
         "[QorGmRemoteSettings] : There is NO internet connection, the stored remote settings are used."},
    };
    int level = 2;
    for (const auto& run : laterRuns) {
        SCOPED_TRACE(run.Name);
        ASSERT_EQ(Play(run.Name, run.Url, run.Reachability, ++level), 0) << ReadText(Output(run.Name));
        EXPECT_NE(ReadText(Output(run.Name)).find(run.Logged), std::string::npos)
            << ReadText(Output(run.Name));
        ExpectTheTablesVictory(run.Name);
        EXPECT_EQ(StoredSettings(), table);
    }
    EXPECT_EQ(server.Count(kInitialize), 1u);
}

}  // namespace
}  // namespace cubeisles::test
