#pragma once
// What a general information popup shows: a title, an optional icon, whether the player may close it,
// and its buttons (text, colour, action each).

#include <memory>
#include <string>
#include <vector>

#include "game/screens/CustomizableButtonElement.h"
#include "navigation/PopupParams.h"

namespace cubeisles {

class Sprite;

class GeneralInformationPopupParams : public PopupParams {
public:
    static constexpr const char* ContentTypeName = "GeneralInfoPopup";

    GeneralInformationPopupParams(std::string title, std::shared_ptr<Sprite> icon, bool isClosable,
                                  std::vector<CustomizableButtonParams> buttons);

    std::string Title;                              ///< hidden when empty
    std::shared_ptr<Sprite> Icon;                   ///< hidden when none
    bool IsClosable = true;                         ///< without it the popup has no close button
    std::vector<CustomizableButtonParams> Buttons;  ///< at most as many as the popup has

    std::string ToString() const override;
};

}  // namespace cubeisles
