/*
 * Carries the data for one opening of the in-game panel and can print it for the log. The
 * constructor passes the base a fixed content type name, queue navigation and no transition, then
 * stores its arguments unchecked in the public fields. ToString reads those fields back when it is
 * called.
 */
#include "game/screens/InGamePanelParams.h"

#include "runtime/QorLog.h"

namespace cubeisles {

// The last two flags come in the order vibration, key, while the fields are declared key,
// vibration. All are plain bools, so a swapped pair at a call site compiles without complaint. The
// two actions are taken by value and moved in.
InGamePanelParams::InGamePanelParams(int playerLevel, int nextPlayerLevel, int completedStagesCount,
                                     int requiredStagesCountForLevelUp, bool showSkipLevel, bool canSkipLevel,
                                     bool showHintHand, bool showCustomizationButton,
                                     bool showVibrationButton, bool showKeyElement,
                                     std::function<void()> skipLevelAction,
                                     std::function<void()> openCustomizationPanel)
    : PanelParams(ContentTypeName, cubeisles::NavigationType::Queue, PanelTransitionType::None),
      CurrentPlayerLevel(playerLevel),
      NextPlayerLevel(nextPlayerLevel),
      CompletedStagesCount(completedStagesCount),
      RequiredStagesCountForLevelUp(requiredStagesCountForLevelUp),
      ShowSkipLevel(showSkipLevel),
      CanSkipLevel(canSkipLevel),
      ShowHintHand(showHintHand),
      ShowSkinButton(showCustomizationButton),
      ShowKeyElement(showKeyElement),
      ShowVibrationButton(showVibrationButton),
      SkipLevelAction(std::move(skipLevelAction)),
      OpenCustomizationPanel(std::move(openCustomizationPanel)) {}

// Level 3 of 4 stages, now at stage 2, begins "InGamePanelParams(Level: 3 -> 4, Stage: 2/4". The
// two actions are left out because a std::function has no printable form.
std::string InGamePanelParams::ToString() const {
    return "InGamePanelParams(Level: " + std::to_string(CurrentPlayerLevel) + " -> " +
           std::to_string(NextPlayerLevel) + ", Stage: " + std::to_string(CompletedStagesCount) + "/" +
           std::to_string(RequiredStagesCountForLevelUp) + ", ShowSkipLevel: " + QorLog::Bool(ShowSkipLevel) +
           ", CanSkipLevel: " + QorLog::Bool(CanSkipLevel) + ", ShowHintHand: " + QorLog::Bool(ShowHintHand) +
           ", ShowSkinButton: " + QorLog::Bool(ShowSkinButton) +
           ", ShowKeyElement: " + QorLog::Bool(ShowKeyElement) +
           ", ShowVibrationButton: " + QorLog::Bool(ShowVibrationButton) + ")";
}

}  // namespace cubeisles
