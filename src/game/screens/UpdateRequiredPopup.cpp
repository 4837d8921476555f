/*
 * Builds a hidden popup with a badge, two texts and one button, and opens the store page when that
 * button is clicked. The click is bound to the popup through a weak reference and ends in
 * OnOkButtonClicked, which picks the opener and reads the address at that moment. The opener slot
 * is shared by the whole program, so SetUrlOpener affects popups already built.
 */
#include "game/screens/UpdateRequiredPopup.h"

#include "game/config/GameConfig.h"
#include "game/screens/ScreenWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/io/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

using W = ScreenWidgets;

// A function-local static, so the slot is ready on first use whatever the initialization order of
// other files. Null means that no opener was given.
IUrlOpener*& Opener() {
    static IUrlOpener* opener = nullptr;
    return opener;
}

/// An arrow pointing up: a triangle on a bar.
void UpArrow(RectNode* badge, float size) {
    // At size 200 the head is 84 square, raised by 20, and the shaft is 32 by 60, lowered by 28.
    UiImage* head = Ui::CreateImage("Head", badge, UiStyle::TextWhite, {size * 0.42f, size * 0.42f});
    head->SetShape(ImageShape::Triangle);
    W::NodeOf(head)->SetRotation(90);
    W::NodeOf(head)->SetPosition({0, size * 0.1f});
    UiImage* shaft =
        Ui::CreateImage("Shaft", badge, UiStyle::TextWhite, {size * 0.16f, size * 0.3f}, size * 0.04f);
    W::NodeOf(shaft)->SetPosition({0, -size * 0.14f});
}

}  // namespace

void UpdateRequiredPopup::SetUrlOpener(IUrlOpener* opener) {
    Opener() = opener;
}

UpdateRequiredPopup* UpdateRequiredPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(ContentTypeName, layer);
    root->Stretch();
    // Switched off before the component is added, so the popup starts out hidden.
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<UpdateRequiredPopup>();

    UiImage* card = Ui::CreateCard("Card", root, {900, 860});
    RectNode* cardNode = W::NodeOf(card);
    UiImage* badge = W::Badge(cardNode, UiStyle::Sky, UiStyle::SkyEdge, 200);
    UpArrow(W::NodeOf(badge), 200);
    UiText* title =
        W::CardTitle(cardNode, "Title", Texts::Get("UpdateRequiredPopup/Title"), UiStyle::HeadingSize, 760);
    W::NodeOf(title)->SetPosition({0, 150});
    UiText* message = Ui::CreateText("Message", cardNode, Texts::Get("UpdateRequiredPopup/Message"), 46,
                                     Color::Hex(0x5C6178));
    message->SetFitToText(true, true);
    W::NodeOf(message)->SetPosition({0, -10});
    Button* ok = W::GreenPill(cardNode, "OkButton", Texts::Get("UpdateRequiredPopup/Update"), {600, 170});
    RectNode* okNode = W::NodeOf(ok);
    // Anchored to the card's bottom edge, so the offset of 170 counts upwards from there.
    okNode->SetAnchor({0.5f, 0});
    okNode->SetPosition({0, 170});
    WeakRef<UpdateRequiredPopup> self(popup);
    ok->OnClick.SubscribeForever([self] {
        if (UpdateRequiredPopup* p = self.Get()) p->OnOkButtonClicked();
    });
    return popup;
}

void UpdateRequiredPopup::OnOkButtonClicked() {
    const std::string url = GameConfig::Instance().StoreUrl();
    // Chosen at each click rather than at build time; an opener that was set must stay alive until
    // it is replaced or cleared with null.
    IUrlOpener& opener = Opener() ? *Opener() : IUrlOpener::Current();
    if (!opener.OpenUrl(url)) Log.Error("The store page cannot be opened: " + PlatformLog::Excerpt(url));
}

}  // namespace cubeisles
