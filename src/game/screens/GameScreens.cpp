/*
 * Registers the game's panels and popups with the navigation managers and then creates the
 * controller for the shared screens. Each definition pairs a content type name with the static
 * Build function that makes the view.
 */
#include "game/screens/GameScreens.h"

#include "game/screens/QorRewardPopup.h"
#include "gamemaster/QorRewardPopupParams.h"

#include "game/screens/CustomizationPanel.h"
#include "game/screens/GameBaseUiController.h"
#include "game/screens/GameOverPopup.h"
#include "game/screens/InGamePanel.h"
#include "game/screens/LootBoxPopup.h"
#include "game/screens/PrizeMachinePopup.h"
#include "game/screens/VictoryPopup.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "runtime/QorLog.h"

namespace cubeisles {

GameBaseUiController* GameScreens::AddDefinitions() {
    PanelManager* panels = Nav::Panel();
    PopupManager* popups = Nav::Popup();
    // Both managers are checked before anything is added, so a failed call leaves neither with
    // half of the definitions. The caller has to expect null.
    if (!panels || !popups) {
        QorLog("GameScreens", DebugLevels::Info).Error("Navigation is NOT created!");
        return nullptr;
    }
    panels->AddDefinition<InGamePanel>(InGamePanelParams::ContentTypeName, &InGamePanel::Build);
    panels->AddDefinition<CustomizationPanel>(CustomizationPanelParams::ContentTypeName,
                                              &CustomizationPanel::Build);
    popups->AddDefinition<VictoryPopup>(VictoryPopupParams::ContentTypeName, &VictoryPopup::Build);
    // The game-over record passes this same name to its PopupParams base, so name and record must
    // stay in step. Build is handed over by address and not called here.
    popups->AddDefinition<GameOverPopup>(GameOverPopupParams::ContentTypeName, &GameOverPopup::Build);
    popups->AddDefinition<QorRewardPopup>(QorRewardPopupParams::ContentTypeName, &QorRewardPopup::Build);
    popups->AddDefinition<PrizeMachinePopup>(PrizeMachinePopupParams::ContentTypeName,
                                             &PrizeMachinePopup::Build);
    popups->AddDefinition<LootBoxPopup>(LootBoxPopupParams::ContentTypeName, &LootBoxPopup::Build);
    GameObject* object = GameObject::Create("GameBaseUiController");
    return object->AddComponent<GameBaseUiController>();
}

}  // namespace cubeisles
