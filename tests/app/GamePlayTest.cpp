// The game played end to end by its built-in player: the real program, headless, with a miss rate so
// that game over, continue and restart come up, its event log read back and checked against the rules
// of the game loop. Ten levels in two sittings: the first five from a fresh install, then, after the
// stored level is moved on to the end of the catalogue, five more that run into generated levels. A
// second pair of runs shows that the same seed gives the same log, byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/CoinsOperationsHelper.h"
#include "game/session/StageHelper.h"
#include "platform/core/Engine.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

constexpr int kCatalogueLevels = 32;
constexpr double kFrame = 1.0 / 60.0;

struct Event {
    std::string Name;
    int Frame = 0;
    double Time = 0;
    JsonValue Fields;
    int Int(const char* key) const {
        const JsonValue* v = Fields.Find(key);
        return v ? static_cast<int>(v->AsInteger()) : -1;
    }
    std::string Text(const char* key) const {
        const JsonValue* v = Fields.Find(key);
        return v ? v->AsString() : std::string();
    }
    bool Flag(const char* key) const {
        const JsonValue* v = Fields.Find(key);
        return v && v->AsBool();
    }
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Event> ReadEvents(const fs::path& file) {
    std::vector<Event> events;
    std::istringstream lines(ReadFile(file));
    std::string line;
    while (std::getline(lines, line)) {
        Event e;
        EXPECT_TRUE(Json::TryParse(line, e.Fields)) << "not JSON: " << line;
        e.Name = e.Fields.Find("event") ? e.Fields.Find("event")->AsString() : "";
        e.Frame = e.Int("frame");
        e.Time = e.Fields.Find("time") ? e.Fields.Find("time")->AsNumber() : -1;
        events.push_back(std::move(e));
    }
    return events;
}

/// Runs the program headless; returns its exit status and leaves its output in `dir`/out.txt.
int RunGame(const fs::path& dir, const std::string& arguments) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                            ":detect_leaks=0' '" CUBEISLES_BINARY "' --headless --data-dir '" +
                            (dir / "data").string() + "' " + arguments + " >>'" + (dir / "out.txt").string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GamePlayTest : public ProgramFolderTest {
protected:
    GamePlayTest() : ProgramFolderTest("cubeisles_play_") {}
    std::string Output() const { return ReadFile(Dir / "out.txt"); }
};

/// What the rules say about one sitting's log; returns the levels whose victory it saw.
std::set<int> CheckRules(const std::vector<Event>& events) {
    std::set<int> cleared;
    std::map<int, int> stagesOf;  // level -> its number of islands, from StageStarted
    int continuesSinceFirstStage = 0;
    const Event* lastDetonation = nullptr;
    std::string pendingChoice;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (e.Name == "StageStarted") {
            const int level = e.Int("level"), stage = e.Int("stage");
            EXPECT_EQ(e.Int("stageId"), StageHelper::GetStageId(level, stage)) << "frame " << e.Frame;
            stagesOf[level] = e.Int("stages");
            if (stage == 1) continuesSinceFirstStage = 0;
            if (e.Flag("generated")) {
                EXPECT_EQ(e.Int("stages"), 4) << "level " << level;
                if (stage == 1) {
                    EXPECT_TRUE(e.Flag("keyIsland")) << "level " << level;
                }
            }
        } else if (e.Name == "Detonated") {
            lastDetonation = &e;
        } else if (e.Name == "StageCompleted" && e.Text("status") == "Succeeded") {
            // The stage is cleared two seconds after its detonation (to the frame).
            EXPECT_NE(lastDetonation, nullptr) << "a stage cleared without a detonation, frame " << e.Frame;
            if (!lastDetonation) continue;
            EXPECT_NEAR(e.Time - lastDetonation->Time, 2.0, kFrame + 1e-3) << "frame " << e.Frame;
            lastDetonation = nullptr;
        } else if (e.Name == "LevelUp") {
            const int level = e.Int("cleared");
            EXPECT_EQ(e.Int("current"), level + 1);
            // The level goes up on the last stage's clear, in the same frame.
            EXPECT_LT(i + 1, events.size());
            if (i + 1 >= events.size()) break;
            const Event& completed = events[i + 1];
            EXPECT_EQ(completed.Name, "StageCompleted");
            EXPECT_EQ(completed.Frame, e.Frame);
            EXPECT_EQ(completed.Int("stage"), stagesOf[level]) << "level " << level;
            EXPECT_EQ(completed.Text("status"), "Succeeded");
            // The reward is the level's own, credited before the victory popup opens.
            bool credited = false;
            for (std::size_t j = i + 1; j < events.size() && events[j].Name != "PopupOpened"; ++j)
                if (events[j].Name == "CrystalsCredited") {
                    EXPECT_EQ(events[j].Int("amount"), CoinsOperationsHelper::CalculateEarnedMoney(level));
                    credited = true;
                }
            EXPECT_TRUE(credited) << "level " << level;
            cleared.insert(level);
        } else if (e.Name == "AutoplayChoice" && e.Text("popup") == "GameOverPopup") {
            if (e.Text("choice") == "continue" || e.Text("choice") == "free-continue") {
                EXPECT_LE(++continuesSinceFirstStage, 1)
                    << "a second continue in one attempt, frame " << e.Frame;
            }
        }
    }
    return cleared;
}

int Count(const std::vector<Event>& events, const std::string& name, const char* key = nullptr,
          const std::string& value = {}) {
    int n = 0;
    for (const Event& e : events) n += e.Name == name && (!key || e.Text(key) == value);
    return n;
}

TEST_F(GamePlayTest, TenLevelsByTheBuiltInPlayerFollowTheRulesOfTheGameLoop) {
    // First sitting: a fresh install plays levels 1-5.
    ASSERT_EQ(
        RunGame(Dir, "--autoplay=miss-rate:0.25 --seed 11 --frames 40000 --frames-until-level 6 --events '" +
                         (Dir / "first.jsonl").string() + "'"),
        0)
        << Output();
    const std::vector<Event> first = ReadEvents(Dir / "first.jsonl");
    EXPECT_EQ(CheckRules(first), (std::set<int>{1, 2, 3, 4, 5})) << Output();

    // What the sitting earned is stored: the level, and every crystal it credited.
    int credited = 0;
    for (const Event& e : first)
        if (e.Name == "CrystalsCredited") credited += e.Int("amount");
    EXPECT_EQ(Store().GetInt("Level"), 6);
    EXPECT_EQ(Store().GetInt("Crystals"), credited);

    // Second sitting: moved on to the last authored levels, it plays on into generated ones.
    Store().SetInt("Level", kCatalogueLevels - 2);
    Store().SetInt("ClearedStagesCount", 1);
    PreferenceStore::CloseCurrent();
    ASSERT_EQ(RunGame(Dir, "--autoplay=miss-rate:0.25 --seed 12 --frames 60000 --frames-until-level " +
                               std::to_string(kCatalogueLevels + 3) + " --events '" +
                               (Dir / "second.jsonl").string() + "'"),
              0)
        << Output();
    const std::vector<Event> second = ReadEvents(Dir / "second.jsonl");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().Name, "StageStarted");
    EXPECT_EQ(second.front().Int("level"), kCatalogueLevels - 2) << "the stored level is where play resumes";
    EXPECT_EQ(CheckRules(second), (std::set<int>{kCatalogueLevels - 2, kCatalogueLevels - 1, kCatalogueLevels,
                                                 kCatalogueLevels + 1, kCatalogueLevels + 2}));

    // Generated levels: four islands of four designs, the key island first.
    std::map<int, std::vector<std::string>> generated;
    for (const Event& e : second)
        if (e.Name == "StageStarted" && e.Flag("generated")) {
            auto& islands = generated[e.Int("level")];
            if (static_cast<int>(islands.size()) < e.Int("stage")) islands.push_back(e.Text("island"));
        }
    EXPECT_TRUE(generated.count(kCatalogueLevels + 1) && generated.count(kCatalogueLevels + 2));
    for (const auto& [level, islands] : generated) {
        if (level > kCatalogueLevels + 2) continue;  // begun after the last victory of the sitting
        EXPECT_EQ(islands.size(), 4u) << "level " << level;
        EXPECT_EQ(std::set<std::string>(islands.begin(), islands.end()).size(), islands.size())
            << "level " << level;
    }

    // The miss rate made the player miss; game over, retry and continue were all played.
    std::vector<Event> all = first;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_GT(Count(all, "Missed"), 0);
    EXPECT_EQ(Count(all, "PopupOpened", "popup", "GameOverPopup"), Count(all, "Missed"));
    EXPECT_GT(Count(all, "AutoplayChoice", "choice", "retry"), 0);
    EXPECT_GT(Count(all, "AutoplayChoice", "choice", "continue"), 0);
    EXPECT_EQ(Count(all, "PopupOpened", "popup", "VictoryPopup"), 10);
}

TEST_F(GamePlayTest, TheSameSeedPlaysTheSameGameByteForByte) {
    const fs::path a = Dir / "a", b = Dir / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const std::string args = "--autoplay=miss-rate:0.3 --seed 5 --frames 2400 --events ";
    ASSERT_EQ(RunGame(a, args + "'" + (a / "events.jsonl").string() + "'"), 0) << ReadFile(a / "out.txt");
    ASSERT_EQ(RunGame(b, args + "'" + (b / "events.jsonl").string() + "'"), 0) << ReadFile(b / "out.txt");
    const std::string first = ReadFile(a / "events.jsonl");
    EXPECT_GE(Count(ReadEvents(a / "events.jsonl"), "Detonated"), 3) << "the run played several stages";
    EXPECT_EQ(first, ReadFile(b / "events.jsonl"));
}

}  // namespace
}  // namespace cubeisles::test
