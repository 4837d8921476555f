#pragma once
// A server reward in its working form: where it came from and, once a reward kind has read it, what it
// contains. RewardCollectionDTO is the server's list of rewards as sent.

#include <memory>
#include <string>
#include <vector>

#include "data/RewardDTO.h"
#include "gamemaster/CustomRewardBase.h"

namespace cubeisles {

struct RewardData {
    int SourceType = 0;
    int SourceId = 0;
    std::shared_ptr<CustomRewardBase> CustomReward;  ///< none until a reward kind has read it

    std::string GetId() const { return std::to_string(SourceType) + ":" + std::to_string(SourceId); }
    bool Validate() const { return CustomReward && CustomReward->Validate(); }
};

struct RewardCollectionDTO {
    std::vector<RewardDTO> rewards;

    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        field("rewards", self.rewards);
    }
};

}  // namespace cubeisles
