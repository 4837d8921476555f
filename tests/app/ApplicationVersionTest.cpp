// The build's own version, from the settings file, through the real program offline: a version that
// cannot be read is reported once, clearly, and never blocks play with the update-required popup (whose
// check it would otherwise fail against any minimum); a readable version below the minimum still asks for
// the update.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/io/JsonValue.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
}

TEST(ApplicationVersionTest, AnUnreadableVersionIsOneErrorAndNeverBlocksPlay) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("cubeisles_version_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* Name;
        JsonValue Version;
        const char* Report;  ///< how the setting is reported ("Error", "Warning"), or none
        bool UpdatePopup;
    };
    // The minimum without a server is the local default, 0.1.
    const Case cases[] = {
        {"letters", JsonValue("abc"), "Error", false},
        {"not a text", JsonValue(5), "Error", false},
        {"a patch number", JsonValue("1.3.2"), "Warning", false},
        {"below the minimum", JsonValue("0.05"), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path run = dir / c.Name;
        fs::create_directories(run);
        JsonValue changes = JsonValue::MakeObject();
        changes.Set("applicationVersion", c.Version);
        WriteOfflineSettings(run / "settings.json", changes);
        // Past the first attempt to reach the server and the version check after the start-up, which
        // both read the version.
        const int status =
            RunProgram("--headless --frames 60 --data-dir " + Quoted(run / "data") + " --settings " +
                           Quoted(run / "settings.json") + " --events " + Quoted(run / "events.jsonl"),
                       run / "out.txt");
        const std::string output = ReadText(run / "out.txt"), events = ReadText(run / "events.jsonl");
        ASSERT_EQ(status, 0) << output;
        // One line about the setting, however often it was read, and of the kind it should be.
        EXPECT_EQ(CountLines(output, "\"applicationVersion\""), c.Report ? 1 : 0) << output;
        if (c.Report) {
            EXPECT_EQ(CountLines(output, std::string(c.Report) + ": The setting"), 1) << output;
        }
        EXPECT_EQ(CountLines(events, "UpdateRequiredPopup") > 0, c.UpdatePopup) << events;
        EXPECT_EQ(CountLines(events, "\"StageStarted\""), 1) << "the game is ready to play\n" << events;
    }
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace cubeisles::test
