#pragma once
// The parameters of a reward popup: one merged server reward to show and claim when it closes.

#include "gamemaster/RewardData.h"
#include "navigation/PopupParams.h"

namespace cubeisles {

class QorRewardPopupParams : public PopupParams {
public:
    static constexpr const char* ContentTypeName = "QorRewardPopup";

    explicit QorRewardPopupParams(RewardData reward)
        : PopupParams(ContentTypeName, cubeisles::NavigationType::Queue, nullptr, false, true),
          Reward(std::move(reward)) {}

    RewardData Reward;
};

}  // namespace cubeisles
