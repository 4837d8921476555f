/*
 * Fills the record that the victory popup reads and describes it for logs. The popup shares
 * ownership of it with its deferred steps, so the callbacks stored here may run after the popup
 * has closed.
 */
#include "game/screens/VictoryPopupParams.h"

#include "runtime/QorLog.h"

namespace cubeisles {

// Takes the callbacks by value and moves them into place. The key amounts and AdsAvailable are not
// parameters and keep the defaults from the class.
VictoryPopupParams::VictoryPopupParams(int level, std::function<void()> continueAction,
                                       std::function<void()> x3RewardCallback,
                                       std::function<int()> getCoinAmount, int earnedCoinAmount,
                                       int rewardCoinMultiplier, bool customizationEnabled)
    : PopupParams(ContentTypeName, cubeisles::NavigationType::Queue, nullptr, false, true),
      ContinueAction(std::move(continueAction)),
      X3RewardCallback(std::move(x3RewardCallback)),
      Level(level),
      GetCoinAmount(std::move(getCoinAmount)),
      EarnedCoinAmount(earnedCoinAmount),
      RewardCoinMultiplier(rewardCoinMultiplier),
      CustomizationEnabled(customizationEnabled) {}

// Lists the plain values; the callbacks and the fields left at their defaults are not included.
std::string VictoryPopupParams::ToString() const {
    return "VictoryPopupParams(Level: " + std::to_string(Level) +
           ", EarnedCoinAmount: " + std::to_string(EarnedCoinAmount) +
           ", RewardCoinMultiplier: " + std::to_string(RewardCoinMultiplier) +
           ", CustomizationEnabled: " + QorLog::Bool(CustomizationEnabled) + ")";
}

}  // namespace cubeisles
