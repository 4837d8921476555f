#pragma once
// Keeps the server's rewards in the player record until the player has seen them, merges rewards of one
// kind, and registers one reward popup for each; closing a popup claims its reward. A reward no reward
// kind can read stays stored (a later version of the game may know its kind). A claimed grant is
// remembered, so the server sending it again neither stores nor shows it a second time.

#include <string>
#include <vector>

#include "gamemaster/RewardData.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorRewardsController {
public:
    /// Preference-store key of the ids of the grants already taken in, claimed or folded into a stored
    /// reward of their kind (a JSON array of texts).
    static constexpr const char* kClaimedRewardsKey = "claimedRewards";

    /// Stores the collection's rewards that are neither stored nor claimed already.
    static void AddRewards(const RewardCollectionDTO& rewardCollection);
    /// Removes a shown reward and remembers its grants as claimed.
    static void ClaimReward(const std::string& rewardId);
    /// Registers a popup for every unclaimed reward that has none yet.
    static void NotifyRewards();
    static bool HasRewards();

    /// Maps and merges the unclaimed rewards; `unreadable` receives those no reward kind reads.
    static std::vector<RewardData> ExtractAndMergeRewards(std::vector<RewardDTO>& unreadable);
    static void NotifyRewardsAsPack(const std::vector<RewardData>& rewardsList,
                                    const std::vector<RewardDTO>& unreadable);
    static bool IsClaimed(const std::string& rewardId);

    /// Component "QorRewardsController", level Info.
    static QorLog& Log();
};

}  // namespace cubeisles
