// The event log of the real program is written as the game plays, not when it quits: read while the run
// goes on, it already holds what has happened, and a run killed mid-way leaves whole lines behind. The
// moment to look is told by the program itself: its debug output reports the victory popup opening,
// which comes after the blast, the stage's end and the reward, so those lines must be in the file by
// then.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/Json.h"
#include "support/ProgramRun.h"

extern char** environ;

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

/// The events of a log, in order; a line that is not a whole JSON object is a failure.
std::vector<std::string> EventNames(const std::string& log) {
    std::vector<std::string> names;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        JsonValue e;
        EXPECT_TRUE(Json::TryParse(line, e) && e.IsObject()) << "a broken line: " << line;
        names.push_back(e.Find("event") ? e.Find("event")->AsString() : "");
    }
    EXPECT_TRUE(log.empty() || log.back() == '\n') << "the last line is cut";
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

TEST(GameEventLogTest, LinesAreInTheFileWhileTheGameRunsAndOutliveAKill) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("cubeisles_event_log_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path settings = dir / "settings.json", events = dir / "events.jsonl";
    WriteOfflineSettings(settings);

    // Everything the child needs is made before the fork.
    const std::vector<std::string> args = {
        CUBEISLES_BINARY, "--headless",      "--autoplay", "--seed",       "3",
        "--debug-log",    "--frames",        "3000",       "--data-dir",   (dir / "data").string(),
        "--settings",     settings.string(), "--events",   events.string()};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0");
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(output[1], 1);
        dup2(output[1], 2);
        close(output[0]);
        close(output[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(output[1]);
    FILE* program = fdopen(output[0], "r");
    std::string seen;
    bool victory = false;
    char line[4096];
    while (!victory && std::fgets(line, sizeof line, program)) {
        seen += line;
        victory = std::strstr(line, "Content Opened: VictoryPopup") != nullptr;
    }
    // Read while the program plays on (it has thousands of frames to go); a line it is writing this
    // very moment is left out.
    std::string whileRunning = ReadText(events);
    whileRunning.erase(whileRunning.find_last_of('\n') + 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(program);
    ASSERT_TRUE(victory) << "the program never reported the victory popup\n" << seen;

    const std::vector<std::string> names = EventNames(whileRunning);
    for (const char* name :
         {"StageStarted", "Launched", "Detonated", "StageCompleted", "LevelUp", "CrystalsCredited"})
        EXPECT_TRUE(Has(names, name)) << name << " is not in the file yet:\n" << whileRunning;
    // Killed, the program leaves whole lines: at least those, and nothing cut.
    const std::string afterKill = ReadText(events);
    EXPECT_EQ(afterKill.compare(0, whileRunning.size(), whileRunning), 0);
    EventNames(afterKill);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace cubeisles::test
