#pragma once
// The popup that stops play when this build is older than the minimum the server asks for: it says so
// and its one button opens the game's store page (the configuration's StoreUrl). It has no close button:
// the game is not to be played on until updated.
//
// The engine layer has no URL opener yet; the phone build installs one with SetUrlOpener. Without one the
// button says in the log which page it would open.

#include <functional>
#include <string>

#include "navigation/PopupView.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class RectNode;

class UpdateRequiredPopup : public PopupView {
    CUBEISLES_COMPONENT(UpdateRequiredPopup)
public:
    static constexpr const char* ContentTypeName = "UpdateRequiredPopup";
    static constexpr const char* Title = "UPDATE REQUIRED";
    static constexpr const char* Message = "A new version of the game is out.\nUpdate it to keep playing.";

    UpdateRequiredPopup() = default;

    /// Component "UpdateRequiredPopup", level Info.
    QorLog Log{"UpdateRequiredPopup", DebugLevels::Info};

    /// Builds the popup under `layer`.
    static UpdateRequiredPopup* Build(RectNode* layer);
    /// What opens a web address on this platform; none: the address is only logged.
    static void SetUrlOpener(std::function<void(const std::string& url)> opener);

    /// The OK button: opens the store page.
    void OnOkButtonClicked();
};

}  // namespace cubeisles
