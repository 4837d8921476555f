// Record and replay of the real program. A window run (under xvfb-run; skipped without a display) on the
// wall clock, seeded by the OS, with the built-in player's presses going through the pointer input as a
// person's do, is recorded; two headless replays of the recording must write the window run's event log
// byte for byte. A recording that cannot be played is refused with one message before the first frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProgramRun.h"
#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(::testing::TempDir()) / ("cubeisles_replay_" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteOfflineSettings(Dir / "settings.json");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(Dir);
    }

    /// Runs the program from a fresh data folder named after the run; returns the exit status and keeps
    /// the output in `output`.
    int Run(const std::string& name, const std::string& arguments, std::string& output) {
        const fs::path log = Dir / (name + ".txt");
        const int status = RunProgram("--data-dir " + Quoted(Dir / name) + " --settings " +
                                          Quoted(Dir / "settings.json") + " " + arguments,
                                      log);
        output = ReadText(log);
        return status;
    }

    fs::path Dir;
};

TEST_F(InputReplayTest, AWindowRunReplaysHeadlessToTheSameEventLogTwice) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the window run";
    const fs::path recording = Dir / "run.jsonl";
    std::string output;
    // 360 frames are at least six game seconds (the frame cap is 60 a second): a shot and its end.
    ASSERT_EQ(Run("window",
                  "--autoplay=miss-rate:0.3 --frames 360 --record " + Quoted(recording) + " --events " +
                      Quoted(Dir / "window.jsonl"),
                  output),
              0)
        << output;
    const std::string window = ReadText(Dir / "window.jsonl");
    ASSERT_NE(window.find("\"Launched\""), std::string::npos) << window;

    // The window run drew its seed from the OS and its frame times from the wall clock; both are in the
    // recording, with one line per frame.
    const std::string text = ReadText(recording);
    JsonValue header;
    ASSERT_TRUE(Json::TryParse(text.substr(0, text.find('\n')), header));
    ASSERT_NE(header.Find("osSeed"), nullptr);
    EXPECT_TRUE(header.Find("osSeed")->IsString()) << text.substr(0, 300);
    EXPECT_NE(text.find("\n{\"frame\":360,"), std::string::npos);

    for (const std::string name : {"replay1", "replay2"}) {
        const fs::path events = Dir / (name + ".jsonl");
        ASSERT_EQ(Run(name, "--replay " + Quoted(recording) + " --events " + Quoted(events), output), 0)
            << output;
        EXPECT_EQ(ReadText(events), window) << name;
    }
}

TEST_F(InputReplayTest, ARecordingThatCannotBePlayedIsRefusedBeforeTheFirstFrame) {
    const std::string header =
        R"({"format":"cubeisles-input","version":1,"seed":"3","osSeed":null,"width":540,"height":960,)"
        R"("fullScreen":false,"calendarStart":639015840000000000,"autoplay":false,"missRate":0})";
    struct Case {
        const char* Name;
        std::string Text;  ///< the file's content; empty: no file at all
        const char* Message;
    };
    const Case cases[] = {
        {"missing", "", "cannot read the recording"},
        {"empty", "\n", "line 1: not a JSON object"},
        {"not JSON", header + "\n{\"frame\":1,\"real\":0.0166", "line 2: not a JSON object"},
        {"other format", R"({"format":"something","version":1})", "not a cubeisles input recording"},
        {"newer version", R"({"format":"cubeisles-input","version":2})", "format version 2"},
        {"header field lacking", R"({"format":"cubeisles-input","version":1})", "lacks a field"},
        {"seed not a number", std::string(header).replace(header.find("\"3\""), 3, "\"3x\""), "wrong kind"},
        {"frame skipped", header + "\n{\"frame\":2,\"real\":0.02,\"game\":0.02}", "line 2: expected frame 1"},
        {"negative delta", header + "\n{\"frame\":1,\"real\":-1,\"game\":0}", "deltas of 0 or more"},
        {"unknown input", header + "\n{\"frame\":1,\"real\":0.02,\"game\":0.02,\"input\":[[\"jump\"]]}",
         "not one this format knows"},
        {"unknown key", header + "\n{\"frame\":1,\"real\":0.02,\"game\":0.02,\"input\":[[\"key\",\"F13\"]]}",
         "not one this format knows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = Dir / "bad.jsonl";
        fs::remove(file);
        if (!c.Text.empty()) std::ofstream(file, std::ios::binary) << c.Text;
        const fs::path events = Dir / "events.jsonl";
        std::string output;
        EXPECT_EQ(Run("bad", "--replay " + Quoted(file) + " --events " + Quoted(events), output), 2);
        EXPECT_NE(output.find(c.Message), std::string::npos) << output;
        // One line of output, and no frame ran: the event log was never opened.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_FALSE(fs::exists(events));
    }

    // The recording holds the run's setup; an option that would change it is refused.
    std::ofstream(Dir / "good.jsonl", std::ios::binary) << header << "\n";
    for (const char* option : {"--seed 4", "--autoplay", "--frames 10", "--size 600x800"}) {
        std::string output;
        EXPECT_EQ(Run("bad", "--replay " + Quoted(Dir / "good.jsonl") + " " + option, output), 2) << option;
        EXPECT_NE(output.find("cannot be combined with"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace cubeisles::test
