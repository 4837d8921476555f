/*
 * Fills one prebuilt card with whatever title, icon and buttons a record brings. Build makes the
 * fixed set of parts, Open shows those the record uses and binds the button actions, and Reset
 * undoes this on every way of closing. Open adds click subscriptions without removing earlier
 * ones, so a Reset has to come between two openings.
 */
#include "game/screens/GeneralInformationPopup.h"

#include <string>

#include "game/screens/CustomizableButtonElement.h"
#include "game/screens/GeneralInformationPopupParams.h"
#include "game/screens/ScreenWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "runtime/CoroutineController.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

using W = ScreenWidgets;
constexpr Vector2 kButtonSize{620, 150};

/// A pill whose border (the lip and rim) is the fill darkened: the element sets both colours.
CustomizableButtonElement* DataButton(RectNode* parent, int index) {
    UiImage* border =
        Ui::CreateImage("Button" + std::to_string(index + 1), parent, UiStyle::GreenEdge, kButtonSize);
    border->SetPill();
    border->SetShadow(Color{0.05f, 0.07f, 0.16f, 0.25f}, {0, -14}, 16);
    RectNode* node = W::NodeOf(border);
    node->GetGameObject()->AddComponent<Button>();
    UiImage* fill = Ui::CreateImage("Fill", node, UiStyle::Green, kButtonSize);
    fill->SetPill();
    // The insets let the border show around the fill: of 620 by 150 the fill covers 610 by 132.
    W::NodeOf(fill)->Stretch(5, 14, 5, 4);
    UiText* label =
        Ui::CreateText("Label", node, Texts::Get("GeneralInformationPopup/Ok"), 60, UiStyle::TextWhite);
    // The label comes from the record and may be of any length, so it shrinks to fit the pill.
    label->SetBestFit(true);
    label->SetShadow(Color{0.05f, 0.07f, 0.16f, 0.35f}, {0, -4}, 3);
    W::NodeOf(label)->Stretch(50, 10, 50, 0);
    auto* element = node->GetGameObject()->AddComponent<CustomizableButtonElement>();
    element->_buttonText = label;
    element->_fillImage = fill;
    element->_borderImage = border;
    return element;
}

}  // namespace

GeneralInformationPopup* GeneralInformationPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(GeneralInformationPopupParams::ContentTypeName, layer);
    root->Stretch();
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<GeneralInformationPopup>();

    UiImage* card = Ui::CreateCard("Card", root, {880, 700});
    RectNode* cardNode = W::NodeOf(card);
    auto* column = cardNode->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({60, 60, 120, 90});
    column->SetSpacing(44);
    column->SetChildAlignment(UiAlign::Top);
    // Only the height follows the content; the width of 880 stays, and the 700 given above is just
    // a starting value.
    column->SetFitToContent(false, true);
    popup->_contentLayout = column;

    UiText* title = W::CardTitle(cardNode, "Title", "", UiStyle::HeadingSize, 740);
    popup->_titleText = title;
    UiImage* icon = Ui::CreateImage("Icon", cardNode, UiStyle::CardWhite, {240, 240});
    icon->SetPreserveAspect(true);
    popup->_icon = icon;

    RectNode* buttons = Ui::CreateNode("Buttons", cardNode);
    // The height of 100 is a starting value too, as this column also grows with its buttons.
    buttons->SetSize({kButtonSize.x, 100});
    auto* buttonColumn = buttons->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    buttonColumn->SetSpacing(30);
    buttonColumn->SetChildAlignment(UiAlign::Top);
    buttonColumn->SetFitToContent(false, true);
    popup->_buttonsLayout = buttonColumn;
    for (int i = 0; i < ButtonCount; ++i) popup->_buttons.emplace_back(DataButton(buttons, i));

    Button* close = W::CloseButton(cardNode);
    // The close button is a child of the card but not a row of its column; without this the layout
    // would stack it under the buttons.
    W::NodeOf(close)->SetIgnoreLayout(true);
    popup->_closeButton = close;
    // Two references to one button: Open may empty CloseButton, while _closeButton keeps the
    // authored one to restore it from.
    popup->CloseButton = close;
    return popup;
}

void GeneralInformationPopup::Open(const std::shared_ptr<PopupParams>& popupParams) {
    // A null record or one of another type gives null; the base still opens the popup, with its
    // contents left untouched.
    auto params = std::dynamic_pointer_cast<GeneralInformationPopupParams>(popupParams);
    if (!params) {
        Log.Error("General information popup params is NULL!");
        PopupView::Open(popupParams);
        return;
    }
    if (UiText* title = _titleText.Get()) {
        title->SetText(params->Title);
        title->GetGameObject()->SetActive(!params->Title.empty());
    }
    if (UiImage* icon = _icon.Get()) {
        icon->SetSprite(params->Icon);
        icon->GetGameObject()->SetActive(params->Icon != nullptr);
    }
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        CustomizableButtonElement* element = _buttons[i].Get();
        if (!element) continue;
        // With two records the first two buttons show and the third hides. Records past
        // ButtonCount are ignored, as the loop runs over the buttons.
        const bool used = i < params->Buttons.size();
        element->GetGameObject()->SetActive(used);
        if (!used) continue;
        const CustomizableButtonParams& record = params->Buttons[i];
        element->SetText(record.Text);
        element->SetColor(record.Color);
        // A button without an action still shows, but no click handler is added for it here.
        if (Button* button = element->Button(); button && record.Action) {
            // The handler captures its own copy, so a click does not need the record to be alive.
            auto action = record.Action;
            _clickTokens.emplace_back(button, button->OnClick.Subscribe([action] { action(); }));
        }
    }
    if (params->IsClosable) {
        // Put back every time, because an earlier opening that was not closable left CloseButton
        // empty.
        CloseButton = _closeButton;
    } else {
        // Hidden and unbound first: the base would otherwise keep a click bound to a button it forgot.
        SetCloseButtonVisibility(false);
        CloseButton.Reset();
    }
    PopupView::Open(popupParams);
    // Texts take their size when first laid out; the columns follow a physics step later.
    WeakRef<GeneralInformationPopup> self(this);
    // The callback runs after Open has returned, so it goes through the weak reference in case the
    // popup is gone by then.
    CoroutineController::DoAfterFixedUpdate([self] {
        GeneralInformationPopup* p = self.Get();
        if (!p) return;
        // The inner column goes first: its new height is one of the rows that the card's column
        // adds up.
        if (LayoutGroup* buttons = p->_buttonsLayout.Get()) buttons->Rebuild();
        if (LayoutGroup* content = p->_contentLayout.Get()) content->Rebuild();
    });
}

void GeneralInformationPopup::Reset() {
    // Without this the next opening would add its handlers to the old ones, and one click would
    // run the actions of both records. A second Reset finds the list empty.
    for (auto& [button, token] : _clickTokens) token.Reset();
    _clickTokens.clear();
    for (auto& element : _buttons)
        if (CustomizableButtonElement* e = element.Get()) e->GetGameObject()->SetActive(true);
    if (UiText* title = _titleText.Get()) title->GetGameObject()->SetActive(true);
}

void GeneralInformationPopup::Close() {
    // Runs before the base closes, so no button action can fire from here on.
    Reset();
    PopupView::Close();
}

void GeneralInformationPopup::ClosePopupNow() {
    Reset();
    PopupView::ClosePopupNow();
}

void GeneralInformationPopup::OnDestroy() {
    // Covers a popup destroyed while still open, when neither close method has run.
    Reset();
    PopupView::OnDestroy();
}

}  // namespace cubeisles
