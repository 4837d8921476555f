#pragma once
// Connects the game-master client's modules to the game: the application's pause and focus, the game's
// initialization and the ad manager's events reach the reporting and progress modules; the live tuner
// becomes the session's quality tuner and its results reach the start-up controller and the
// rewarded-video buttons; the ad manager's revenue reaches the session report; the progress adapter is
// the session's progress-reporting module. Owned by the start-up controller, which makes it right after
// the client; destroying it ends every connection and uninstalls what it installed.

#include <functional>
#include <memory>

#include "platform/core/Event.h"

namespace cubeisles {

class GameMasterModules {
public:
    /// `onQualitySettingsApplied` receives every setting the live tuner applies.
    explicit GameMasterModules(std::function<void(int)> onQualitySettingsApplied);
    ~GameMasterModules();
    GameMasterModules(const GameMasterModules&) = delete;
    GameMasterModules& operator=(const GameMasterModules&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace cubeisles
