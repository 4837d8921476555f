#pragma once
// Registers the framework's shared screens with the navigation managers when it is created: the general
// information and update-required popups, and the loading, no-internet and ads-not-ready overlays, all
// under one UI variation. The navigation scene must exist before it.

#include <string>

#include "navigation/ContentManagerBase.h"
#include "platform/core/Component.h"
#include "runtime/QorLog.h"

namespace cubeisles {

struct GameBaseUiControllerSettings {
    /// The variation the screens are registered under; set before the component comes alive.
    std::string Variation = ContentManagerBase::DefaultVariation;
};

class GameBaseUiController : public Component, public GameBaseUiControllerSettings {
    CUBEISLES_COMPONENT(GameBaseUiController)
public:
    static constexpr const char* GeneralInfoPopup = "GeneralInfoPopup";
    static constexpr const char* UpdateRequiredPopup = "UpdateRequiredPopup";
    static constexpr const char* LoadingOverlay = "LoadingOverlay";
    static constexpr const char* NoInternetOverlay = "NoInternetOverlay";
    static constexpr const char* AdsNotReadyOverlay = "AdsNotReadyOverlay";

    using Settings = GameBaseUiControllerSettings;
    GameBaseUiController() = default;
    /// Component "GameBaseUiController", level Info.
    QorLog Log{"GameBaseUiController", DebugLevels::Info};

    /// Adds the definitions to the scene's popup and overlay managers.
    void RegisterDefinitions();

protected:
    void Awake() override;
};

}  // namespace cubeisles
