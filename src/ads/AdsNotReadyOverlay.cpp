/*
 * Builds the card in code and ties its close button to the container around it. Build creates the
 * nodes from the root down, since each needs its parent, and then stores the button and container
 * in the view, where SetCloseButtonVisibility finds the container. Register passes Build to the
 * overlay manager under the same name the root node carries.
 */
#include "ads/AdsNotReadyOverlay.h"

#include "navigation/OverlayManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {
// Callers use the result unchecked, so the component's object must have a RectNode.
RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}
}  // namespace

void AdsNotReadyOverlay::SetCloseButtonVisibility(bool visible) {
    // A container that was never set or is already gone is skipped, and the base class still gets
    // the call.
    if (GameObject* container = _closeButtonContainer.Get()) container->SetActive(visible);
    OverlayView::SetCloseButtonVisibility(visible);
}

AdsNotReadyOverlay* AdsNotReadyOverlay::Build(RectNode* layer) {
    // The root carries the view component and stretches over the layer, while the card inside it
    // has a fixed size.
    RectNode* root = Ui::CreateNode(ContentTypeName, layer);
    root->Stretch();
    auto* view = root->GetGameObject()->AddComponent<AdsNotReadyOverlay>();

    UiImage* card = Ui::CreateCard("Card", root, {900, 920});
    RectNode* cardNode = NodeOf(card);

    // A rewarded-video badge, greyed: the play button that has nothing to play.
    UiImage* badge = Ui::CreateImage("VideoBadge", cardNode, UiStyle::Grey, {190, 190});
    badge->SetPill();
    badge->SetBottomEdge(14, UiStyle::GreyEdge);
    RectNode* badgeNode = NodeOf(badge);
    // Anchored to the card's top edge, so the negative y below moves the badge down: 180 under the
    // top of a card 920 high.
    badgeNode->SetAnchor({0.5f, 1});
    badgeNode->SetPosition({0, -180});
    UiImage* play = Ui::CreateImage("Play", badgeNode, UiStyle::CardWhite, {78, 88});
    play->SetShape(ImageShape::Triangle);
    NodeOf(play)->SetPosition({8, 0});

    UiText* title = Ui::CreateText("Title", cardNode, Texts::Get("AdsNotReadyOverlay/Title"),
                                   UiStyle::HeadingSize, UiStyle::TextDark);
    UiStyle::OnCard(*title);
    title->SetFitToText(true, true);
    NodeOf(title)->SetPosition({0, 50});
    UiText* message =
        Ui::CreateText("Message", cardNode, Texts::Get("AdsNotReadyOverlay/Message"), 44, UiStyle::TextDark);
    UiStyle::OnCard(*message);
    // Comes after OnCard so that this softer colour is the one that stays, whatever the style
    // sets.
    message->SetColor(Color::Hex(0x5C6178));
    message->SetFitToText(true, true);
    NodeOf(message)->SetPosition({0, -95});

    // The button is a child of this node, so deactivating the container hides the button with it.
    // At 480 by 170 it is 60 wider and 20 higher than the button.
    RectNode* container = Ui::CreateNode("CloseButtonContainer", cardNode);
    container->SetAnchor({0.5f, 0});
    container->SetSize({480, 170});
    container->SetPosition({0, 150});
    Button* ok = Ui::CreatePillButton("CloseButton", container, Texts::Get("AdsNotReadyOverlay/Ok"),
                                      UiStyle::Green, UiStyle::GreenEdge, {420, 150});
    // Both links are needed: the base class is given the button, and this class's override
    // switches the container.
    view->CloseButton = ok;
    view->_closeButtonContainer = container->GetGameObject();
    return view;
}

void AdsNotReadyOverlay::Register(OverlayManager& overlays) {
    overlays.AddDefinition<AdsNotReadyOverlay>(ContentTypeName, &AdsNotReadyOverlay::Build);
}

}  // namespace cubeisles
