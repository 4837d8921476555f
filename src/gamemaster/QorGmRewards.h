#pragma once
// Brings the server's rewards in: the initialization answer's "rewards" (a JSON array carried as text) is
// stored and shown once the client has initialized, and the stored ones again once the game has.
// Built by QorGm.

#include <memory>
#include <string>

#include "gamemaster/RewardData.h"
#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorGmRewards {
public:
    QorGmRewards();
    /// Parses the server's "rewards" text; a text that is not an array of rewards is logged and reads as
    /// no rewards.
    static RewardCollectionDTO GetRewardsCollection(const std::string& rewardsData);
    void Initialize(const JsonValue& parameters);
    /// The game has initialized: the stored rewards are shown.
    void OnGameInitialized();

private:
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace cubeisles
