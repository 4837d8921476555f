#pragma once
// What the victory popup shows and runs: the cleared level, the crystals it earned (already credited when
// the popup opens), the multiplier the rewarded video offers, and the actions to go on and to pay out the
// multiplied reward.

#include <functional>
#include <string>

#include "navigation/PopupParams.h"

namespace cubeisles {

class VictoryPopupParams : public PopupParams {
public:
    static constexpr const char* ContentTypeName = "VictoryPopup";

    VictoryPopupParams(int level, std::function<void()> continueAction,
                       std::function<void()> x3RewardCallback, std::function<int()> getCoinAmount,
                       int earnedCoinAmount, int rewardCoinMultiplier, bool customizationEnabled);

    std::function<void()> ContinueAction;    ///< go on (restart at the player's new level)
    std::function<void()> X3RewardCallback;  ///< the multiplier video was watched: credit the rest
    int Level = 1;                           ///< the cleared level, shown in the title
    int CollectedLootBoxKeyAmount = 0;       ///< not shown
    std::function<int()> GetCoinAmount;      ///< the current "Crystals" balance
    int EarnedCoinAmount = 0;                ///< crystals the level earned
    int RewardCoinMultiplier = 1;            ///< the multiplier the video offers
    int TotalLootBoxKeyAmount = 0;           ///< not shown
    bool CustomizationEnabled = false;       ///< show the crystal counters and the video offer
    bool AdsAvailable = true;

    std::string ToString() const override;
};

}  // namespace cubeisles
