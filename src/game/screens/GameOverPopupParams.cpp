/*
 * Fills the game-over record through two constructors, one for the paid or retry-only offer and
 * one for the free continue, and writes it out as text.
 */
#include "game/screens/GameOverPopupParams.h"

#include "runtime/QorLog.h"

namespace cubeisles {

// Here forceRetry alone picks the offer: true leaves only the retry, false gives the paid
// continue. Both actions are moved into the record, which owns them from then on.
GameOverPopupParams::GameOverPopupParams(float progress, bool forceRetry, int totalPlayerCoin,
                                         std::function<void()> restartAction,
                                         std::function<void()> continueAction, bool customizationEnabled)
    : PopupParams(ContentTypeName, cubeisles::NavigationType::Queue, nullptr, false, true),
      RestartAction(std::move(restartAction)),
      ContinueAction(std::move(continueAction)),
      EnforceRetry(forceRetry),
      Progress(progress),
      ContinueWithoutAd(false),
      TotalPlayerCoin(totalPlayerCoin),
      CustomizationEnabled(customizationEnabled) {}

// RestartAction is left empty, so whoever calls it must test it first.
GameOverPopupParams::GameOverPopupParams(float progress, int crystals, std::function<void()> continueMethod,
                                         bool customizationEnabled)
    : PopupParams(ContentTypeName, cubeisles::NavigationType::Queue, nullptr, false, true),
      ContinueAction(std::move(continueMethod)),
      EnforceRetry(false),
      Progress(progress),
      ContinueWithoutAd(true),
      TotalPlayerCoin(crystals),
      CustomizationEnabled(customizationEnabled) {}

std::string GameOverPopupParams::ToString() const {
    // The two actions and CustomizationEnabled are left out. std::to_string prints six decimals,
    // so a progress of 0.5 reads 0.500000.
    return "GameOverPopupParams(Progress: " + std::to_string(Progress) +
           ", EnforceRetry: " + QorLog::Bool(EnforceRetry) +
           ", ContinueWithoutAd: " + QorLog::Bool(ContinueWithoutAd) +
           ", TotalPlayerCoin: " + std::to_string(TotalPlayerCoin) + ")";
}

}  // namespace cubeisles
