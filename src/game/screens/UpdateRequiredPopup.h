#pragma once
// The popup that stops play when this build is older than the minimum the server asks for: it says so
// and its one button opens the game's store page (the configuration's StoreUrl). It has no close button:
// the game is not to be played on until updated.
// The page opens through the platform's URL opener (the system's browser in a window run, a recorder
// in headless runs and tests) unless one is given with SetUrlOpener.

#include <string>

#include "navigation/PopupView.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class IUrlOpener;
class RectNode;

class UpdateRequiredPopup : public PopupView {
    CUBEISLES_COMPONENT(UpdateRequiredPopup)
public:
    static constexpr const char* ContentTypeName = "UpdateRequiredPopup";

    UpdateRequiredPopup() = default;

    /// Component "UpdateRequiredPopup", level Info.
    QorLog Log{"UpdateRequiredPopup", DebugLevels::Info};

    /// Builds the popup under `layer`.
    static UpdateRequiredPopup* Build(RectNode* layer);
    /// What opens the store page; none: the platform's current opener. Not owned.
    static void SetUrlOpener(IUrlOpener* opener);

    /// The OK button: opens the store page.
    void OnOkButtonClicked();
};

}  // namespace cubeisles
