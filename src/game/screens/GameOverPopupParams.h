#pragma once
// What the game-over popup offers after a miss: how much of the level was done, and either a continue
// paid by a rewarded video (with a retry beside it), only a retry, or a free continue.

#include <functional>
#include <string>

#include "navigation/PopupParams.h"

namespace cubeisles {

class GameOverPopupParams : public PopupParams {
public:
    static constexpr const char* ContentTypeName = "GameOverPopup";

    /// The paid continue: a rewarded video continues, a retry restarts.
    GameOverPopupParams(float progress, bool forceRetry, int totalPlayerCoin,
                        std::function<void()> restartAction, std::function<void()> continueAction,
                        bool customizationEnabled);
    /// The free continue: no restart action, no retry.
    GameOverPopupParams(float progress, int crystals, std::function<void()> continueMethod,
                        bool customizationEnabled);

    std::function<void()> RestartAction;   ///< restart the level from its first stage; none when free
    std::function<void()> ContinueAction;  ///< continue from the stage that was missed
    bool EnforceRetry = false;             ///< no continue offer, only retry
    float Progress = 0;                    ///< share of the level done, 0..1
    bool ContinueWithoutAd = false;        ///< the continue is free
    int TotalPlayerCoin = 0;               ///< crystal balance shown
    bool CustomizationEnabled = false;     ///< show the crystal counter

    std::string ToString() const override;
};

}  // namespace cubeisles
