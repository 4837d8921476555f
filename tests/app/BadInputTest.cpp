// Bad input given to the real program. A path on the command line that cannot serve stops it before the
// first frame with one line and a non-zero status. Broken content and settings are named on the console
// with the default logging (no --debug-log), one line for each fault, and the game goes on with what is
// left. Runs use a small content folder (five of the shipped designs) so that each start stays cheap.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/Json.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(CUBEISLES_SOURCE_DIR) / "content";
// What every run that reaches its first frame writes at error level, by the rules of the start-up.
const std::string kFirstFrame = "Error: First frame finished!";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Outcome {
    int Status = -1;
    std::vector<std::string> Lines;  ///< standard error, line by line
    std::string Text() const {
        std::string all;
        for (const auto& line : Lines) all += line + "\n";
        return all;
    }
};

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(::testing::TempDir()) / ("cubeisles_bad_input_" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir / "home");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(Dir);
    }

    /// Runs the program headless with `args` and a home folder of its own (so that nothing it might
    /// save can reach the real player's data); collects its exit status and standard error.
    Outcome Start(const std::vector<std::string>& args) const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string cmd = "HOME=" + Quote((Dir / "home").string()) + " XDG_DATA_HOME= ASAN_OPTIONS='" +
                          std::string(asan ? asan : "") +
                          ":detect_leaks=0' '" CUBEISLES_BINARY "' --headless";
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " >" + Quote((Dir / "out.txt").string()) + " 2>" + Quote((Dir / "err.txt").string());
        const int status = std::system(cmd.c_str());
        Outcome run;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(ReadFile(Dir / "err.txt"));
        for (std::string line; std::getline(lines, line);) run.Lines.push_back(line);
        return run;
    }

    /// A content folder of five shipped designs, two levels, the shipped physics and settings.
    fs::path MakeContent() const {
        const fs::path content = Dir / "content";
        fs::remove_all(content);
        fs::create_directories(content / "islands");
        fs::create_directories(content / "levels");
        for (const char* name : {"00_Tower", "02_Pyramid", "07_Castle", "13_House", "16_Igloo"})
            fs::create_symlink(kShipped / "islands" / (std::string(name) + ".json"),
                               content / "islands" / (std::string(name) + ".json"));
        fs::create_directory_symlink(kShipped / "physics", content / "physics");
        fs::copy_file(kShipped / "settings.json", content / "settings.json");
        fs::create_directories(content / "skins");
        fs::copy_file(kShipped / "skins" / "skins.json", content / "skins" / "skins.json");
        std::ofstream(content / "levels" / "levels.json")
            << R"({"Levels": [{"Islands": ["Pyramid"]}, {"Islands": ["Tower", "Igloo"]}]})";
        return content;
    }

    fs::path Dir;
};

/// Replaces `file` (a link to a shipped one, or a file) with `text`.
void Write(const fs::path& file, const std::string& text) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
}

/// A shipped design with one change made to its JSON.
std::string Changed(const char* name, const std::function<void(JsonValue&)>& change) {
    JsonValue island;
    EXPECT_TRUE(Json::TryParse(ReadFile(kShipped / "islands" / name), island));
    change(island);
    return Json::WritePretty(island);
}

TEST_F(BadInputTest, APathThatCannotServeStopsTheRunBeforeItsFirstFrameWithOneLine) {
    const std::string dir = Dir.string();
    std::ofstream(Dir / "file") << "x";
    const struct {
        std::vector<std::string> Args;
        std::string Line;
    } cases[] = {
        // An empty value would quietly mean "not given": for --data-dir, the real player's folder.
        {{"--data-dir", ""}, "cubeisles: --data-dir needs a folder, got an empty value (see --help)"},
        {{"--events", ""}, "cubeisles: --events needs a file, got an empty value (see --help)"},
        {{"--screenshot", ""}, "cubeisles: --screenshot needs a file, got an empty value (see --help)"},
        {{"--content", ""}, "cubeisles: --content needs a folder, got an empty value (see --help)"},
        {{"--settings", ""}, "cubeisles: --settings needs a file, got an empty value (see --help)"},
        {{"--data-dir", dir + "/file/data"},
         "cubeisles: --data-dir " + dir + "/file/data cannot be created: Not a directory"},
        {{"--data-dir", dir + "/file"}, "cubeisles: --data-dir " + dir + "/file is not a folder"},
        {{"--events", dir + "/absent/events.jsonl"},
         "cubeisles: --events " + dir + "/absent/events.jsonl cannot be written: No such file or directory"},
        {{"--events", dir}, "cubeisles: --events " + dir + " cannot be written: it is a folder"},
        {{"--screenshot", dir + "/absent/shot.png"},
         "cubeisles: --screenshot " + dir + "/absent/shot.png cannot be written: No such file or directory"},
        {{"--content", dir + "/absent"}, "cubeisles: --content " + dir + "/absent does not exist"},
        {{"--content", dir + "/file"}, "cubeisles: --content " + dir + "/file is not a folder"},
        {{"--settings", dir + "/absent.json"},
         "cubeisles: --settings " + dir + "/absent.json does not exist"},
        {{"--settings", dir}, "cubeisles: --settings " + dir + " is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        std::vector<std::string> args{"--frames", "5", "--data-dir", (Dir / "data").string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const Outcome run = Start(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Lines, std::vector<std::string>{c.Line});
    }
    // A file the check had to make for itself goes again when a later check stops the run.
    const Outcome stopped = Start({"--frames", "1", "--events", (Dir / "new.jsonl").string(), "--settings",
                                   (Dir / "absent.json").string()});
    EXPECT_EQ(stopped.Status, 2) << stopped.Text();
    EXPECT_FALSE(fs::exists(Dir / "new.jsonl"));
    // Nothing was made on the way out: no data folder, no player data anywhere, no event log.
    EXPECT_FALSE(fs::exists(Dir / "data"));
    EXPECT_FALSE(fs::exists(Dir / "home" / ".local"));
    EXPECT_FALSE(fs::exists(Dir / "absent"));
}

TEST_F(BadInputTest, BrokenContentAndSettingsAreNamedWithDefaultLoggingAndTheGameGoesOn) {
    const struct {
        const char* Name;
        std::function<void(const fs::path& content)> Break;
        std::vector<std::string>
            Lines;  ///< every line besides the first-frame one, in order; CONTENT is the folder
    } cases[] = {
        {"broken island file",
         [](const fs::path& c) { Write(c / "islands/07_Castle.json", R"({"Id": "0f3c2a1e-)"); },
         {"Error: [IslandTemplateFile] : Island template CONTENT/islands/07_Castle.json is skipped: not "
          "valid "
          "JSON (parse error at line 1, column 18: ..."}},
        {"island file with a repeated key",
         [](const fs::path& c) {
             std::string text = ReadFile(c / "islands/07_Castle.json");
             text.insert(text.find("\"Name\""), "\"HideDelay\": 1,\n  ");
             Write(c / "islands/07_Castle.json", text);
         },
         {"Error: [IslandTemplateFile] : Island template CONTENT/islands/07_Castle.json is skipped: not "
          "valid JSON "
          "(duplicate key \"HideDelay\")"}},
        // An island without cubes could never be cleared: the player would aim at nothing for ever. A
        // design's cubes are read when a level first needs it: here the first level's, at once; another
        // design of the pool stands in for it.
        {"island design without cubes",
         [](const fs::path& c) {
             Write(c / "islands/02_Pyramid.json", Changed("02_Pyramid.json", [](JsonValue& island) {
                       island.Find("VoxelVolume")->Set("Cubes", JsonValue::MakeArray());
                   }));
         },
         {"Error: [IslandTemplateFile] : Island template CONTENT/islands/02_Pyramid.json is skipped: field "
          "\"VoxelVolume.Cubes\" holds no cubes, so the island could never be cleared"}},
        {"island path that is a folder",
         [](const fs::path& c) { fs::create_directory(c / "islands/50_LetterA.json"); },
         {"Error: [IslandTemplateFile] : Island template CONTENT/islands/50_LetterA.json is skipped: it is a "
          "folder, "
          "not a file"}},
        // Opened, a pipe would block the start-up for ever.
        {"island path that is a pipe",
         [](const fs::path& c) { ASSERT_EQ(mkfifo((c / "islands/51_LetterC.json").c_str(), 0600), 0); },
         {"Error: [IslandTemplateFile] : Island template CONTENT/islands/51_LetterC.json is skipped: it is "
          "not a "
          "regular file"}},
        // A level that names a design which did not load takes the catalogue with it; every level is then
        // generated from the designs that did.
        {"level list naming a broken island",
         [](const fs::path& c) { Write(c / "islands/16_Igloo.json", "[]"); },
         {"Error: [IslandTemplateFile] : Island template CONTENT/islands/16_Igloo.json is skipped: the file "
          "must be "
          "an object",
          "Error: [LevelsCollection] : Level 2 of CONTENT/levels/levels.json names island \"Igloo\", whose "
          "template "
          "was not loaded",
          "Error: [GameScene] : The level catalogue cannot be read; every level is generated from the island "
          "pool."}},
        {"level list naming an unknown island",
         [](const fs::path& c) {
             Write(c / "levels/levels.json",
                   R"({"Levels": [{"Islands": ["Pyramid"]}, {"Islands": ["Teapot"]}]})");
         },
         {"Error: [LevelsCollection] : Level 2 of CONTENT/levels/levels.json names unknown island \"Teapot\"",
          "Error: [GameScene] : The level catalogue cannot be read; every level is generated from the island "
          "pool."}},
        {"level list with a repeated key",
         [](const fs::path& c) {
             Write(c / "levels/levels.json",
                   R"({"Levels": [{"Islands": ["Pyramid"], "Islands": ["Tower"]}]})");
         },
         {"Error: [LevelsCollection] : Level catalogue CONTENT/levels/levels.json is not valid JSON: "
          "duplicate key "
          "\"Levels[0].Islands\"",
          "Error: [GameScene] : The level catalogue cannot be read; every level is generated from the island "
          "pool."}},
        {"level list with a misspelt field",
         [](const fs::path& c) {
             Write(c / "levels/levels.json",
                   R"({"Levels": [{"Islands": ["Pyramid"]}], "RandomPol": ["Tower"]})");
         },
         {"Error: [LevelsCollection] : Level catalogue CONTENT/levels/levels.json has an unknown field "
          "\"RandomPol\"",
          "Error: [GameScene] : The level catalogue cannot be read; every level is generated from the island "
          "pool."}},
        // Text from the file is escaped: a line break in a name can neither end the line nor forge one.
        {"level list with a line break in a field name",
         [](const fs::path& c) {
             Write(c / "levels/levels.json",
                   "{\"Levels\": [{\"Islands\": [\"Pyramid\"]}], \"Random\\nPool\": []}");
         },
         {"Error: [LevelsCollection] : Level catalogue CONTENT/levels/levels.json has an unknown field "
          "\"Random\\nPool\"",
          "Error: [GameScene] : The level catalogue cannot be read; every level is generated from the island "
          "pool."}},
        {"skin catalogue giving one skin two roles",
         [](const fs::path& c) {
             std::string text = ReadFile(c / "skins/skins.json");
             text.replace(text.find("\"prizeMachineSkins\": ["), 22, "\"prizeMachineSkins\": [8, ");
             Write(c / "skins/skins.json", text);
         },
         {"Error: [SkinCatalogue] : The skin catalogue is refused: CONTENT/skins/skins.json: skin 8 is both "
          "a "
          "roulette and a prize-machine skin"}},
        // The settings of the content folder are the ones read.
        {"settings with a repeated key",
         [](const fs::path& c) { Write(c / "settings.json", R"({"appStoreId": "a", "appStoreId": "b"})"); },
         {"Error: Settings file is not valid JSON, defaults are used: CONTENT/settings.json (duplicate key "
          "\"appStoreId\")"}},
        {"settings missing from the content folder",
         [](const fs::path& c) { fs::remove(c / "settings.json"); },
         {"Error: Settings file cannot be read, defaults are used: CONTENT/settings.json (the file does not "
          "exist)"}},
        {"empty server address",
         [](const fs::path& c) { Write(c / "settings.json", R"({"gameMasterBaseUrl": ""})"); },
         {"Error: Setting \"gameMasterBaseUrl\" is not an http or https address, nothing is sent to it: "
          "\"\""}},
        {"server address of another scheme",
         [](const fs::path& c) {
             Write(c / "settings.json", R"({"gameMasterBaseUrl": "ftp://127.0.0.1:8787"})");
         },
         {"Error: Setting \"gameMasterBaseUrl\" is not an http or https address, nothing is sent to it: "
          "\"ftp://127.0.0.1:8787\""}},
        {"server address with a control character",
         [](const fs::path& c) {
             Write(c / "settings.json", R"({"gameMasterBaseUrl": "http://127.0.0.1:8787\n/x"})");
         },
         {"Error: Setting \"gameMasterBaseUrl\" is not an http or https address, nothing is sent to it: "
          "\"http://127.0.0.1:8787\\n/x\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path content = MakeContent();
        c.Break(content);
        const Outcome run =
            Start({"--frames", "3", "--data-dir", (Dir / "data").string(), "--content", content.string()});
        EXPECT_EQ(run.Status, 0) << run.Text();
        std::vector<std::string> expected, seen = run.Lines;
        for (std::string line : c.Lines) {
            for (std::size_t at; (at = line.find("CONTENT")) != std::string::npos;)
                line.replace(at, 7, content.string());
            expected.push_back(line);
        }
        expected.push_back(kFirstFrame);
        // A line written "...text ..." stands for any line that begins with "...text " (the parser's own
        // wording of a syntax error is not ours to pin down).
        for (std::size_t i = 0; i < expected.size() && i < seen.size(); ++i)
            if (expected[i].ends_with("...") &&
                seen[i].starts_with(expected[i].substr(0, expected[i].size() - 3)))
                seen[i] = expected[i];
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(BadInputTest, ContentWithNoIslandToPlayEndsTheRunBeforeItsFirstFrame) {
    const fs::path content = MakeContent();
    for (const char* name : {"00_Tower", "02_Pyramid", "07_Castle", "13_House", "16_Igloo"})
        Write(content / "islands" / (std::string(name) + ".json"), "{}");
    const fs::path events = Dir / "events.jsonl";
    const Outcome run = Start({"--frames", "60", "--autoplay", "--data-dir", (Dir / "data").string(),
                               "--content", content.string(), "--events", events.string()});
    EXPECT_EQ(run.Status, 2) << run.Text();
    const std::string text = run.Text();
    EXPECT_NE(text.find("Error: [GameScene] : No island templates were found under " +
                        (content / "islands").string() + "; there is nothing to play."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(kFirstFrame), std::string::npos) << text;
    EXPECT_EQ(ReadFile(events).find("StageStarted"), std::string::npos);
}

TEST_F(BadInputTest, WithABadServerAddressTheGamePlaysOffline) {
    const fs::path content = MakeContent();
    Write(content / "settings.json", R"x({"gameMasterBaseUrl": "javascript:alert(1)"})x");
    const fs::path events = Dir / "events.jsonl";
    const Outcome run =
        Start({"--frames", "400", "--autoplay", "--seed", "1", "--data-dir", (Dir / "data").string(),
               "--content", content.string(), "--events", events.string()});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Lines,
              (std::vector<std::string>{"Error: Setting \"gameMasterBaseUrl\" is not an http or https "
                                        "address, nothing is sent to it: \"javascript:alert(1)\"",
                                        kFirstFrame}));
    const std::string log = ReadFile(events);
    EXPECT_NE(log.find("\"event\":\"Detonated\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"event\":\"LevelUp\",\"cleared\":1"), std::string::npos) << log;
}

}  // namespace
}  // namespace cubeisles::test
