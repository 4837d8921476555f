#pragma once
// Brings up the game's tracking-consent explanation when the consent controller asks for it: it adds the
// overlay's definition to the scene's overlay manager and, on each request, opens the overlay at once or,
// when another overlay is up (loading, say), as soon as that one has closed. Where the overlay cannot be
// opened at all, the system is asked directly so that the consent step still ends.

#include <string>

#include "navigation/ContentManagerBase.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

struct CommonUiControllerSettings {
    /// The variation the overlay is registered under; set before the component comes alive.
    std::string Variation = ContentManagerBase::DefaultVariation;
};

class CommonUiController : public Component, public CommonUiControllerSettings {
    CUBEISLES_COMPONENT(CommonUiController)
public:
    using Settings = CommonUiControllerSettings;

    CommonUiController() = default;

    /// On a root object "CommonUiController", after the navigation scene; none without an overlay manager.
    static CommonUiController* Create();

    /// The flags of the last request (opened at start-up, the installation's first try).
    static bool OpenedAtStart();
    static bool IsInitial();

    /// Component "CommonUiController", level Debug.
    static QorLog& Log();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnCustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial);
    void OpenOverlay();

    Subscription _initiatedToken, _closedToken;
};

}  // namespace cubeisles
