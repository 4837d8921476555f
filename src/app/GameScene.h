#pragma once
// The game scene, as the program builds it: the persistent session controller, the main camera, the
// transition object, the player's input, the screens with their canvas, the ad stack, and, on request,
// the built-in player and the event log. Content (islands, level catalogue) is read from the content
// folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sdk/DesktopAdNetworkSettings.h"

namespace cubeisles {

struct CommandLine;

struct GameSceneOptions {
    std::filesystem::path ContentDir;  ///< the content folder (islands/, levels/)
    bool Autoplay = false;             ///< the built-in player plays
    float MissRate = 0;                ///< share of the built-in player's shots that miss on purpose
    bool AutoplayHandsOff = false;     ///< the built-in player only logs its choices (a replay's input)
    std::string EventsFile;            ///< where the event log goes; empty: no log
    std::optional<std::uint64_t> Seed;
    DesktopAdNetworkSettings AdNetwork;  ///< how the desktop ad network behaves in this run

    /// The options the program's command line asks for (content folder, built-in player, event log,
    /// seed, and the ad network the settings file and the run call for).
    static GameSceneOptions FromCommandLine(const CommandLine& commandLine);
};

/// Builds the scene into the active engine scene; false, with the reason logged, when the content holds
/// no island to play (the session is then never started).
bool BuildGameScene(const GameSceneOptions& options);

}  // namespace cubeisles
