#pragma once
// What the HUD shows for one stage: the two level numbers, how many stage pips and which one is current,
// which optional controls appear (skip level, hint hand, customization, vibration, key row), and the
// actions its buttons run.

#include <functional>
#include <string>

#include "navigation/PanelParams.h"

namespace cubeisles {

class InGamePanelParams : public PanelParams {
public:
    static constexpr const char* ContentTypeName = "InGamePanel";

    InGamePanelParams(int playerLevel, int nextPlayerLevel, int completedStagesCount,
                      int requiredStagesCountForLevelUp, bool showSkipLevel, bool canSkipLevel,
                      bool showHintHand, bool showCustomizationButton, bool showVibrationButton,
                      bool showKeyElement, std::function<void()> skipLevelAction,
                      std::function<void()> openCustomizationPanel);

    int CurrentPlayerLevel = 1;                    ///< shown on the left
    int NextPlayerLevel = 2;                       ///< shown on the right
    int CompletedStagesCount = 1;                  ///< the current stage, counted from 1
    int RequiredStagesCountForLevelUp = 1;         ///< stages of the level (1..4)
    bool ShowSkipLevel = false;                    ///< show the skip-level area
    bool CanSkipLevel = true;                      ///< otherwise a cover blocks the skip button
    bool ShowHintHand = false;                     ///< play the hint-hand animation
    bool ShowSkinButton = false;                   ///< show the customization button
    bool ShowKeyElement = false;                   ///< the level carries a loot-box key
    bool ShowVibrationButton = false;              ///< show the vibration switch
    std::function<void()> SkipLevelAction;         ///< run when the skip-level video was watched
    std::function<void()> OpenCustomizationPanel;  ///< run by the customization button

    std::string ToString() const override;
};

}  // namespace cubeisles
