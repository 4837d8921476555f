/*
 * Builds an information popup in code: a card with badge, heading, text and button under a root
 * that fills the layer. Opening, closing and their animations are inherited from PopupView, which
 * needs only the close button handed to it at the end. The two buttons close by different routes:
 * the pill names this popup's content type to the popup manager, while the close button goes
 * through PopupView's click handling.
 */
#include "navigation/samples/SampleInfoPopup.h"

#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "navigation/samples/SampleWidgets.h"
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
// The object must carry a RectNode, as callers use the result unchecked.
RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}
}  // namespace

SampleInfoPopup* SampleInfoPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode("SampleInfoPopup", layer);
    root->Stretch();
    // The component sits on the root, so the canvas and the animations of PopupView take in the
    // whole layout.
    auto* popup = root->GetGameObject()->AddComponent<SampleInfoPopup>();

    UiImage* card = Ui::CreateCard("Card", root, {880, 900});
    RectNode* cardNode = NodeOf(card);
    cardNode->SetPosition({0, 30});

    // The badge rides on the card's top edge.
    UiImage* badge = Ui::CreateImage("Badge", cardNode, UiStyle::Sky, {190, 190});
    badge->SetPill();
    badge->SetBottomEdge(14, UiStyle::SkyEdge);
    badge->SetShadow(Color{0.04f, 0.05f, 0.14f, 0.25f}, {0, -12}, 18);
    RectNode* badgeNode = NodeOf(badge);
    badgeNode->SetAnchor({0.5f, 1});
    badgeNode->SetPosition({0, 0});
    UiText* mark = Ui::CreateText("Mark", badgeNode, "i", 130, UiStyle::TextWhite);
    mark->SetShadow(Color{0.1f, 0.3f, 0.55f, 0.6f}, {0, -6}, 3);
    NodeOf(mark)->Stretch();

    UiText* title = Ui::CreateText("Title", cardNode, Texts::Get("SampleInfoPopup/Title"),
                                   UiStyle::HeadingSize, UiStyle::TextDark);
    UiStyle::OnCard(*title);
    // The box follows the length of the translated heading, whereas the body below has a fixed box
    // and wraps inside it.
    title->SetFitToText(true, true);
    RectNode* titleNode = NodeOf(title);
    titleNode->SetAnchor({0.5f, 1});
    titleNode->SetPivot({0.5f, 1});
    // Anchor and pivot are both at the top, so the heading starts 150 below the card's edge and
    // grows downwards, clear of the badge.
    titleNode->SetPosition({0, -150});

    UiText* body = Ui::CreateText("Body", cardNode, Texts::Get("SampleInfoPopup/Body"), UiStyle::BodySize,
                                  Color::Hex(0x5A6075));
    body->SetWrap(true);
    body->SetLineSpacing(1.1f);
    RectNode* bodyNode = NodeOf(body);
    // 700 of the card's 880 leaves 180 over, or 90 on each side when centred.
    bodyNode->SetSize({700, 230});
    bodyNode->SetPosition({0, 10});

    Button* ok = Ui::CreatePillButton("OkButton", cardNode, Texts::Get("SampleInfoPopup/GotIt"), UiStyle::Sky,
                                      UiStyle::SkyEdge, {540, 160});
    RectNode* okNode = NodeOf(ok);
    okNode->SetAnchor({0.5f, 0});
    okNode->SetPivot({0.5f, 0});
    // Measured from the card's bottom edge: the pill covers heights 90 to 250.
    okNode->SetPosition({0, 90});
    WeakRef<SampleInfoPopup> self(popup);
    ok->OnClick.SubscribeForever([self] {
        SampleInfoPopup* p = self.Get();
        PopupManager* popups = Nav::Popup();
        // The content type is read at the click, not while building.
        if (p && popups) popups->Close(p->ContentType);
    });

    popup->CloseButton = SampleWidgets::CloseButton(cardNode);
    return popup;
}

}  // namespace cubeisles
