#pragma once
// Connects the engagement modules to the game: the game-master client becomes their server session, the
// ad manager's and the game's events reach analytics, ad revenue reaches the social SDK, the rate-us
// prompt serves the ad pacing, push and tracking consent become session modules, and the attribution SDK
// starts; the once-per-installation attribution and push-attribute updates go to the game-master
// reporting module. Owned by the start-up controller, made right after the client and its modules;
// destroying it ends every connection and uninstalls what it installed.

#include <memory>

namespace cubeisles {

class EngagementModules {
public:
    EngagementModules();
    ~EngagementModules();
    EngagementModules(const EngagementModules&) = delete;
    EngagementModules& operator=(const EngagementModules&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace cubeisles
