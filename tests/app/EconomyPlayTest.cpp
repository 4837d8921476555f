// The rewards economy through the real program: the `cubeisles` binary, headless, against a loopback
// game-master server whose remote settings switch customizations, the prize machine and loot boxes on.
// The built-in player plays twenty levels; the event log and the stored player data must show the
// economy's rules: loot boxes after every third level, keys on key islands, three keys opening the prize
// machine before the loot box and the victory, the first machine's crystal, crystal, initial ball, a
// balance that is the credits less the spends, and no skin owned twice. Now and then a level starts
// with a visit to the skin shop, where every spin pressed charges its price and wins a roulette skin.
// Two short runs with one seed log the same bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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

struct LoggedEvent {
    std::string Name;
    JsonValue Fields;
    int Int(const char* key) const {
        const JsonValue* v = Fields.Find(key);
        return v ? static_cast<int>(v->AsInteger()) : -1000;
    }
    std::string Text(const char* key) const {
        const JsonValue* v = Fields.Find(key);
        return v && v->IsString() ? v->AsString() : std::string();
    }
};

std::vector<LoggedEvent> ReadEvents(const fs::path& file) {
    std::vector<LoggedEvent> events;
    std::istringstream lines(ReadText(file));
    std::string line;
    while (std::getline(lines, line)) {
        LoggedEvent e;
        EXPECT_TRUE(Json::TryParse(line, e.Fields)) << "not JSON: " << line;
        e.Name = e.Text("event");
        events.push_back(std::move(e));
    }
    return events;
}

/// The whole numbers in a stored list's text, in order.
std::vector<int> NumbersIn(const std::string& text) {
    std::vector<int> numbers;
    std::string digits;
    for (char c : text + ' ') {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return numbers;
}

class EconomyPlayTest : public ProgramFolderTest {
protected:
    EconomyPlayTest() : ProgramFolderTest("cubeisles_economy_") {}
    /// A settings file pointing at `server`, which switches the economy on with `remote` settings.
    fs::path EconomySettings(GameMasterServer& server, const std::string& remote) {
        server.SetDefault("/tracker/initialize", GmReply::Json(GameMasterServer::InitializeEnvelope(
                                                     7, GameMasterServer::FullGameSettings(), remote)));
        JsonValue settings = JsonValue::MakeObject();
        settings.Set("applicationVersion", "1.3");
        settings.Set("gameMasterBaseUrl", server.BaseUrl());
        settings.Set("networkReachability", "ReachableViaLocalAreaNetwork");
        // Short videos and interstitials: the runs are about what they lead to, not about sitting
        // through them.
        JsonValue ads = JsonValue::MakeObject();
        ads.Set("rewardedVideoSeconds", 1.0);
        ads.Set("interstitialCloseAfterSeconds", 0.5);
        settings.Set("desktopAdNetwork", ads);
        const fs::path file = Dir / "settings.json";
        std::ofstream(file) << Json::Write(settings);
        return file;
    }
};

TEST_F(EconomyPlayTest, TwentyLevelsOfAutoplayFollowTheEconomysRules) {
    GameMasterServer server;
    const fs::path settings =
        EconomySettings(server, R"({"customizationEnabled":true,"pmEnabled":true,"lootboxesEnabled":true})");
    const fs::path events = Dir / "events.jsonl";
    const fs::path output = Dir / "out.txt";
    ASSERT_EQ(
        RunProgram("--headless --autoplay --seed 5 --frames 150000 --frames-until-level 21 --data-dir " +
                       Quoted(Dir / "data") + " --settings " + Quoted(settings) + " --events " +
                       Quoted(events),
                   output),
        0)
        << ReadText(output);
    const std::string out = ReadText(output);
    EXPECT_EQ(out.find("is NOT available"), std::string::npos) << out;
    EXPECT_EQ(out.find("NOT be picked"), std::string::npos) << out;

    const std::vector<LoggedEvent> log = ReadEvents(events);
    std::set<int> cleared, boxLevels;
    int keys = 0, machines = 0, credits = 0, spends = 0, lastLevel = 0;
    std::vector<LoggedEvent> draws;
    int shopVisits = 0, spins = 0, rouletteWins = 0, rouletteSpends = 0;
    bool inShop = false;
    // After each LevelUp: the popups it opened, in order, up to the victory.
    std::map<int, std::vector<std::string>> popupsAfter;
    std::map<int, int> keysBefore;  // level -> keys held when it was cleared
    for (const LoggedEvent& e : log) {
        if (e.Name == "LevelUp") {
            lastLevel = e.Int("cleared");
            cleared.insert(lastLevel);
            keysBefore[lastLevel] = keys;
        } else if (e.Name == "KeyCollected") {
            EXPECT_TRUE(e.Fields.Find("keyIsland") && e.Fields.Find("keyIsland")->AsBool())
                << "a key on a key island";
            ++keys;
        } else if (e.Name == "PopupOpened") {
            popupsAfter[lastLevel].push_back(e.Text("popup"));
            if (e.Text("popup") == "LootBoxPopup") boxLevels.insert(lastLevel);
        } else if (e.Name == "PrizeMachineOpened") {
            EXPECT_EQ(e.Int("keys"), 3);
            ++machines;
        } else if (e.Name == "PrizeDrawn") {
            draws.push_back(e);
            keys = e.Int("keys");
        } else if (e.Name == "AutoplayChoice" && e.Text("choice") == "customize") {
            ++shopVisits;
            inShop = true;
        } else if (e.Name == "AutoplayChoice" && e.Text("popup") == "CustomizationPanel") {
            EXPECT_TRUE(inShop) << "a press in the shop after the HUD's button opened it";
            if (e.Text("choice") == "spin") ++spins;
            if (e.Text("choice") == "back") inShop = false;
        } else if (e.Name == "SkinUnlocked" && e.Text("source") == "Roulette") {
            EXPECT_TRUE(inShop) << "roulette skins are won in the shop";
            ++rouletteWins;
        } else if (e.Name == "CrystalsSpent" && e.Text("on") == "Roulette") {
            rouletteSpends += e.Int("amount");
            spends += e.Int("amount");
        } else if (e.Name == "CrystalsCredited") {
            credits += e.Int("amount");
        } else if (e.Name == "CrystalsSpent") {
            spends += e.Int("amount");
        }
    }
    ASSERT_GE(cleared.size(), 20u) << out;
    for (int level : cleared) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(boxLevels.count(level), level % 3 == 0 ? 1u : 0u) << "a loot box after levels 3, 6, 9 ...";
        const std::vector<std::string>& shown = popupsAfter[level];
        std::vector<std::string> expected;
        if (keysBefore[level] >= 3) expected.push_back("PrizeMachinePopup");
        if (level % 3 == 0) expected.push_back("LootBoxPopup");
        expected.push_back("VictoryPopup");
        EXPECT_EQ(shown, expected);
    }
    ASSERT_GE(machines, 1) << "three keys were collected and opened the prize machine";
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].Int("skin"), -1);
    EXPECT_EQ(draws[1].Int("skin"), -1);
    EXPECT_EQ(draws[2].Int("skin"), 9) << "the first machine's third box is the initial ball";

    ASSERT_GE(shopVisits, 2) << "the player looked into the shop now and then";
    ASSERT_GE(spins, 1) << "and spun the roulette when it could pay";
    EXPECT_EQ(rouletteWins, spins) << "every spin won a skin";
    EXPECT_GT(rouletteSpends, 0);

    PreferenceStore& store = Store();
    EXPECT_EQ(store.TryGetInt("Crystals").value_or(-1), credits - spends);
    const std::vector<int> owned = NumbersIn(store.TryGetString("UnlockedSkins").value_or(""));
    EXPECT_EQ(std::set<int>(owned.begin(), owned.end()).size(), owned.size()) << "no skin owned twice";
    EXPECT_TRUE(std::set<int>(owned.begin(), owned.end()).count(9));
    EXPECT_TRUE(std::set<int>(owned.begin(), owned.end()).count(1)) << "the default skin";
}

// Every draw of the economy (loot-box rewards, prize boxes, the built-in player's choices on its popups)
// comes from the run's seeded source, so two runs with one seed log the same bytes. Three keys stored
// beforehand open the prize machine after the first level, and a loot box follows every level, so three
// levels cover every popup of the economy.
TEST_F(EconomyPlayTest, TheSameSeedPlaysTheSameEconomyByteForByte) {
    GameMasterServer server;
    const fs::path settings = EconomySettings(
        server,
        R"({"customizationEnabled":true,"pmEnabled":true,"lootboxesEnabled":true,"lootboxInterval":1})");
    std::string logs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path folder = Dir / ("run" + std::to_string(run));
        fs::create_directories(folder / "data");
        PreferenceStore(folder / "data" / PreferenceStore::kFileName).SetInt("LootBoxKeys", 3);
        const fs::path events = folder / "events.jsonl";
        const fs::path output = folder / "out.txt";
        ASSERT_EQ(
            RunProgram("--headless --autoplay --seed 11 --frames 40000 --frames-until-level 4 --data-dir " +
                           Quoted(folder / "data") + " --settings " + Quoted(settings) + " --events " +
                           Quoted(events),
                       output),
            0)
            << ReadText(output);
        logs[run] = ReadText(events);
    }
    std::map<std::string, int> seen;
    for (const LoggedEvent& e : ReadEvents(Dir / "run0" / "events.jsonl")) ++seen[e.Name];
    EXPECT_EQ(seen["LevelUp"], 3);
    EXPECT_EQ(seen["LootBoxOffered"], 3) << "a box after every level";
    EXPECT_EQ(seen["PrizeMachineOpened"], 1) << "the stored keys open the machine after the first level";
    EXPECT_GE(seen["PrizeDrawn"], 3);
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
}  // namespace cubeisles::test
