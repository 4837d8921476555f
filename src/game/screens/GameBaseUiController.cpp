/*
 * Gives the popup and overlay managers a name, a Build function and the variation for each shared
 * screen as the component awakes. The managers are looked up separately, so when one is missing an
 * error is logged and the other still gets its screens.
 */
#include "game/screens/GameBaseUiController.h"

#include "ads/AdsNotReadyOverlay.h"
#include "game/screens/GeneralInformationPopup.h"
#include "game/screens/LoadingOverlay.h"
#include "game/screens/NoInternetOverlay.h"
#include "game/screens/UpdateRequiredPopup.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PopupManager.h"

namespace cubeisles {

void GameBaseUiController::Awake() {
    RegisterDefinitions();
}

void GameBaseUiController::RegisterDefinitions() {
    if (PopupManager* popups = Nav::Popup()) {
        popups->AddDefinition<GeneralInformationPopup>(GeneralInfoPopup, &GeneralInformationPopup::Build,
                                                       Variation);
        // The namespace is spelled out because inside this class the bare name means the string
        // constant, which hides the popup's type; the overlays below need it for the same reason.
        popups->AddDefinition<cubeisles::UpdateRequiredPopup>(
            UpdateRequiredPopup, &cubeisles::UpdateRequiredPopup::Build, Variation);
    } else {
        Log.Error("Popup manager is NULL!");
    }
    if (OverlayManager* overlays = Nav::Overlay()) {
        overlays->AddDefinition<cubeisles::LoadingOverlay>(LoadingOverlay, &cubeisles::LoadingOverlay::Build,
                                                           Variation);
        overlays->AddDefinition<cubeisles::NoInternetOverlay>(
            NoInternetOverlay, &cubeisles::NoInternetOverlay::Build, Variation);
        overlays->AddDefinition<cubeisles::AdsNotReadyOverlay>(
            AdsNotReadyOverlay, &cubeisles::AdsNotReadyOverlay::Build, Variation);
    } else {
        Log.Error("Overlay manager is NULL!");
    }
}

}  // namespace cubeisles
