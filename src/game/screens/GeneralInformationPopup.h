#pragma once
// A general-purpose message popup filled from its record: a title, an optional icon, and up to three
// data-driven buttons (text, colour, action each; the spare ones hide). Without IsClosable it has no close
// button, so the player must pick one of its buttons.

#include <memory>
#include <vector>

#include "navigation/PopupView.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CustomizableButtonElement;
class GameObject;
class GeneralInformationPopupParams;
class LayoutGroup;
class RectNode;
class UiImage;
class UiText;

class GeneralInformationPopup : public PopupView {
    CUBEISLES_COMPONENT(GeneralInformationPopup)
public:
    static constexpr int ButtonCount = 3;

    GeneralInformationPopup() = default;

    // --- authored ---
    WeakRef<UiText> _titleText;
    WeakRef<UiImage> _icon;
    std::vector<WeakRef<CustomizableButtonElement>> _buttons;
    WeakRef<LayoutGroup> _contentLayout;  ///< the card's column
    WeakRef<LayoutGroup> _buttonsLayout;  ///< the buttons' column
    WeakRef<Button> _closeButton;         ///< the authored close button (CloseButton while closable)

    /// Component "GeneralInformationPopup", level Info.
    QorLog Log{"GeneralInformationPopup", DebugLevels::Info};

    /// Builds the popup under `layer`.
    static GeneralInformationPopup* Build(RectNode* layer);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& popupParams) override;
    void Close() override;
    void ClosePopupNow() override;

protected:
    void OnDestroy() override;

private:
    /// Shows every button and the title again and drops the buttons' actions.
    void Reset();

    std::vector<std::pair<WeakRef<Button>, Subscription>> _clickTokens;
};

}  // namespace cubeisles
