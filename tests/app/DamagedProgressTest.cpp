// Stored progress that cannot be played, handed to the real program: each case damages the level or stage
// in a data directory's preference store, the way the store keeps them, and lets the built-in player run
// the game headless. The game must start on the nearest playable stage, say once per damaged value which
// key held what, fire, blast the island and clear the stage, and store the sound state it went on from.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/session/LevelController.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

struct Said {
    const char* Key;
    std::string Value;
};

struct Progress {
    int Level;
    int Stage;
};

struct DamagedProgressCase {
    const char* Name;
    std::function<void(PreferenceStore&)> Store;
    Progress Start;            // where the game starts
    std::vector<Said> Warned;  // one warning each, naming the key and the value
    Progress After;            // what is stored once the first stage is cleared
};

void PrintTo(const DamagedProgressCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DamagedProgressTest : public ::testing::TestWithParam<DamagedProgressCase> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        _dir =
            fs::path(::testing::TempDir()) / ("cubeisles_damaged_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(_dir);
        fs::create_directories(_dir / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(_dir);
    }
    fs::path StoreFile() const { return _dir / "data" / PreferenceStore::kFileName; }

    /// Runs the program headless with the built-in player, long enough to clear one stage.
    int Play() {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                                ":detect_leaks=0' '" CUBEISLES_BINARY
                                "' --headless --autoplay --seed 3 --frames 240 --data-dir '" +
                                (_dir / "data").string() + "' --events '" + (_dir / "events.jsonl").string() +
                                "' >'" + (_dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path _dir;
};

TEST_P(DamagedProgressTest, TheGameStartsOnThePlayableStageSaysWhyAndClearsIt) {
    const DamagedProgressCase& c = GetParam();
    {
        PreferenceStore store(StoreFile());
        c.Store(store);
    }
    ASSERT_EQ(Play(), 0) << ReadFile(_dir / "out.txt");
    const std::string output = ReadFile(_dir / "out.txt");

    // The events of the first stage, in order, all on the stage the game started on.
    const char* expected[] = {"StageStarted", "Launched", "Detonated", "StageCompleted"};
    std::size_t next = 0;
    for (const std::string& line : Lines(ReadFile(_dir / "events.jsonl"))) {
        JsonValue e;
        ASSERT_TRUE(Json::TryParse(line, e)) << line;
        const std::string name = e.Find("event") ? e.Find("event")->AsString() : "";
        if (next == std::size(expected) || name != expected[next]) continue;
        ASSERT_TRUE(e.Find("level") && e.Find("stage")) << line;
        EXPECT_EQ(e.Find("level")->AsInteger(), c.Start.Level) << line;
        EXPECT_EQ(e.Find("stage")->AsInteger(), c.Start.Stage) << line;
        if (name == "StageStarted") {
            EXPECT_GT(e.Find("stages")->AsInteger(), 0) << line;
        }
        if (name == "StageCompleted") {
            EXPECT_EQ(e.Find("status")->AsString(), "Succeeded") << line;
        }
        ++next;
    }
    EXPECT_EQ(next, std::size(expected)) << "the stage was not played through; output:\n" << output;

    // One warning for each damaged value, naming it; none for progress that can be played.
    int warned = 0;
    for (const std::string& line : Lines(output))
        warned += line.rfind("Warning: ", 0) == 0 && line.find("Stored ") != std::string::npos;
    EXPECT_EQ(warned, static_cast<int>(c.Warned.size())) << output;
    for (const Said& said : c.Warned) {
        int lines = 0;
        for (const std::string& line : Lines(output))
            if (line.rfind("Warning: ", 0) == 0 &&
                (line.find("Stored " + std::string(said.Key) + " ") != std::string::npos ||
                 line.find("Stored value of " + std::string(said.Key) + " ") != std::string::npos)) {
                ++lines;
                EXPECT_NE(line.find(said.Value), std::string::npos) << line;
            }
        EXPECT_EQ(lines, 1) << said.Key << "\n" << output;
    }

    // The sound state the game went on from is what the store holds now (a cleared stage further on).
    PreferenceStore store(StoreFile());
    EXPECT_EQ(store.GetInt("Level"), c.After.Level);
    EXPECT_EQ(store.GetInt("ClearedStagesCount"), c.After.Stage);
}

constexpr int kMaxLevel = LevelController::kMaxLevel;

// Level 1 and 2 have one island each, level 3 two (content/levels/levels.json); levels past the
// catalogue are generated with four.
INSTANTIATE_TEST_SUITE_P(
    StoredProgress, DamagedProgressTest,
    ::testing::Values(
        DamagedProgressCase{"SoundProgressIsKept",
                            [](PreferenceStore& s) {
                                s.SetInt("Level", 3);
                                s.SetInt("ClearedStagesCount", 2);
                            },
                            {3, 2},
                            {},
                            {4, 1}},
        DamagedProgressCase{"LevelHoldingTextAndAStageLevelOneLacks",
                            [](PreferenceStore& s) {
                                s.SetString("Level", "abc");
                                s.SetInt("ClearedStagesCount", 2);
                            },
                            {1, 1},
                            {{"Level", "\"abc\""}, {"ClearedStagesCount", "2"}},
                            {2, 1}},
        DamagedProgressCase{
            "LevelZero", [](PreferenceStore& s) { s.SetInt("Level", 0); }, {1, 1}, {{"Level", "0"}}, {2, 1}},
        DamagedProgressCase{"NegativeLevel",
                            [](PreferenceStore& s) { s.SetInt("Level", -3); },
                            {1, 1},
                            {{"Level", "-3"}},
                            {2, 1}},
        DamagedProgressCase{"LevelPastCounting",
                            [](PreferenceStore& s) { s.SetInt("Level", 2147483647); },
                            {kMaxLevel, 1},
                            {{"Level", "2147483647"}},
                            {kMaxLevel, 2}},
        DamagedProgressCase{"StageFarOutOfRange",
                            [](PreferenceStore& s) {
                                s.SetInt("Level", 3);
                                s.SetInt("ClearedStagesCount", 99);
                            },
                            {3, 1},
                            {{"ClearedStagesCount", "99"}},
                            {3, 2}},
        DamagedProgressCase{"StageTheLevelDoesNotHave",
                            [](PreferenceStore& s) {
                                s.SetInt("Level", 3);
                                s.SetInt("ClearedStagesCount", 3);
                            },
                            {3, 1},
                            {{"ClearedStagesCount", "3"}},
                            {3, 2}},
        DamagedProgressCase{"StageZero",
                            [](PreferenceStore& s) {
                                s.SetInt("Level", 2);
                                s.SetInt("ClearedStagesCount", 0);
                            },
                            {2, 1},
                            {{"ClearedStagesCount", "0"}},
                            {3, 1}}),
    [](const ::testing::TestParamInfo<DamagedProgressCase>& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace cubeisles::test
