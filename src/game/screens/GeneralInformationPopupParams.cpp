/*
 * Fills the record a general information popup is opened with: the content type name goes to the
 * base class, and the title, icon and buttons are moved into place.
 */
#include "game/screens/GeneralInformationPopupParams.h"

#include "runtime/QorLog.h"

namespace cubeisles {

GeneralInformationPopupParams::GeneralInformationPopupParams(std::string title, std::shared_ptr<Sprite> icon,
                                                             bool isClosable,
                                                             std::vector<CustomizableButtonParams> buttons)
    : PopupParams(ContentTypeName),
      Title(std::move(title)),
      Icon(std::move(icon)),
      IsClosable(isClosable),
      Buttons(std::move(buttons)) {}

std::string GeneralInformationPopupParams::ToString() const {
    // The text gives the number of buttons and leaves the icon out.
    return "GeneralInformationPopupParams(Title: " + Title + ", IsClosable: " + QorLog::Bool(IsClosable) +
           ", Buttons: " + std::to_string(Buttons.size()) + ")";
}

}  // namespace cubeisles
