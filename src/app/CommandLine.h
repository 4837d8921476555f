#pragma once
// The program's command line: what to run (headless, desktop, demo) and where its data lives.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cubeisles {

struct CommandLine {
    bool Headless = false;       ///< no window, simulated clock
    int Frames = -1;             ///< frames to run before quitting; -1 = until the window closes
    bool Demo = false;           ///< the engine demonstration scene instead of the game
    bool WorldOnly = false;      ///< the demonstration without its screens (UI and navigation)
    bool Autoplay = false;       ///< a built-in player aims and fires
    float MissRate = 0;          ///< share of the built-in player's shots that miss on purpose
    int UntilLevel = 0;          ///< headless: quit once the player's level reaches this (0: never)
    bool DebugLog = false;       ///< turns the framework's debug logging on
    std::string EventsFile;      ///< game events as JSON lines
    std::string DataDir;         ///< where the preference store lives
    std::string SettingsFile;    ///< settings file instead of content/settings.json
    std::string ScreenshotFile;  ///< PNG of the last frame
    std::string ContentDir;      ///< authored content folder
    std::string RecordFile;      ///< where the run's input is recorded
    std::string ReplayFile;      ///< a recording to play back headless
    std::string Language;        ///< two-letter code of the texts' language; empty: settings, then device
    std::optional<std::uint64_t> Seed;
    float FrameCostMs = 0;          ///< simulated clock: a frame's cost at the starting size (0: none)
    std::vector<int> PauseToggles;  ///< headless: frames at which the pause state flips, ascending
    int Width = 540;
    int Height = 960;
    bool ShowHelp = false;
    std::string Error;  ///< set when the arguments could not be read

    /// Reads the arguments; an unknown option, a bad number or an empty path sets Error.
    static CommandLine Parse(const std::vector<std::string>& args);
    /// Makes the data folder when one is given and checks every other path before anything runs: the
    /// event log and screenshot can be written, the content is a folder, the settings file can be read.
    /// The first problem as one line ("--events /x/e.jsonl cannot be written: No such file or
    /// directory"), or empty.
    std::string CheckPaths() const;
    static const char* HelpText();
};

}  // namespace cubeisles
