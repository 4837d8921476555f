#include "platform/sdk/DesktopBannerAd.h"

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/sdk/DesktopAdCreative.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {
namespace {

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

Vector2 AnchorOf(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopLeft:
            return {0, 1};
        case BannerPosition::TopCenter:
            return {0.5f, 1};
        case BannerPosition::TopRight:
            return {1, 1};
        case BannerPosition::Centered:
            return {0.5f, 0.5f};
        case BannerPosition::BottomLeft:
            return {0, 0};
        case BannerPosition::BottomCenter:
            return {0.5f, 0};
        case BannerPosition::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0};
}

}  // namespace

DesktopBannerAd::DesktopBannerAd(BannerPosition position, BannerMaxSize size, std::function<void()> onClick) {
    Canvas* canvas = Ui::CreateCanvas("DesktopBanner", kSortingOrder);
    canvas->GetGameObject()->DontDestroyOnLoad();
    _root = canvas;
    const Vector2 extent{static_cast<float>(size.Width) * kUnitsPerPoint,
                         static_cast<float>(size.Height) * kUnitsPerPoint};
    const float h = extent.y;

    UiImage* card = Ui::CreateImage("Banner", canvas->Node(), UiStyle::CardWhite, extent, 16);
    card->SetShadow(Color{0.04f, 0.05f, 0.14f, 0.3f}, {0, 6}, 18);
    RectNode* frame = NodeOf(card);
    const Vector2 anchor = AnchorOf(position);
    _atBottom = anchor.y == 0;
    frame->SetAnchor(anchor);
    frame->SetPivot(anchor);
    _frame = frame;
    frame->GetGameObject()->AddComponent<Button>()->OnClick.SubscribeForever(std::move(onClick));

    // A coloured stripe along the left edge carries the creative's colour into the white card.
    UiImage* stripe = Ui::CreateImage("Stripe", frame, UiStyle::Magenta, {14, h - 28}, 7);
    NodeOf(stripe)->SetAnchor({0, 0.5f});
    NodeOf(stripe)->SetPosition({20, 0});
    _stripe = stripe;

    RectNode* iconSlot = Ui::CreateNode("IconSlot", frame);
    iconSlot->SetAnchor({0, 0.5f});
    iconSlot->SetPivot({0, 0.5f});
    iconSlot->SetPosition({46, 0});
    iconSlot->SetSize({h - 34, h - 34});
    _iconSlot = iconSlot;

    UiText* title = Ui::CreateText("Title", frame, "", h * 0.27f, UiStyle::TextDark, UiAlign::Left);
    RectNode* titleNode = NodeOf(title);
    titleNode->SetAnchor({0, 0.5f});
    titleNode->SetPivot({0, 0});
    titleNode->SetSize({extent.x - h - 300, h * 0.36f});
    titleNode->SetPosition({h + 40, 2});
    title->SetBestFit(true);
    _title = title;
    UiText* tagline = Ui::CreateText("Tagline", frame, "", h * 0.19f, Color::Hex(0x6B7088), UiAlign::Left);
    RectNode* taglineNode = NodeOf(tagline);
    taglineNode->SetAnchor({0, 0.5f});
    taglineNode->SetPivot({0, 1});
    taglineNode->SetSize({extent.x - h - 300, h * 0.28f});
    taglineNode->SetPosition({h + 40, -6});
    tagline->SetBestFit(true);
    _tagline = tagline;

    Button* install = Ui::CreatePillButton("Install", frame, "INSTALL", UiStyle::Green, UiStyle::GreenEdge,
                                           {230, h * 0.56f});
    RectNode* installNode = NodeOf(install);
    installNode->SetAnchor({1, 0.5f});
    installNode->SetPivot({1, 0.5f});
    installNode->SetPosition({-24, 4});
    install->SetInteractable(true);
    // The install pill is part of the creative: a press on it is a press on the banner.
    installNode->SetInputEnabled(false);

    UiImage* badge = Ui::CreateImage("AdBadge", frame, UiStyle::Gold, {52, 30}, 8);
    RectNode* badgeNode = NodeOf(badge);
    badgeNode->SetAnchor({1, 1});
    badgeNode->SetPivot({1, 1});
    badgeNode->SetPosition({-6, -6});
    UiText* badgeText = Ui::CreateText("Label", badgeNode, "AD", 20, UiStyle::TextDark);
    badgeText->SetFitToText(true, true);

    SetVisible(false);
}

DesktopBannerAd::~DesktopBannerAd() {
    if (Canvas* canvas = _root.Get()) GameObject::Destroy(canvas->GetGameObject());
}

void DesktopBannerAd::SetCreative(int creativeIndex) {
    if (creativeIndex == _creative) return;
    _creative = creativeIndex;
    const DesktopAdCreative& creative = DesktopAdCreative::Get(creativeIndex);
    if (UiText* t = _title.Get()) t->SetText(creative.Title);
    if (UiText* t = _tagline.Get()) t->SetText(creative.Tagline);
    if (UiImage* s = _stripe.Get()) s->SetGradient(creative.Top, creative.Bottom);
    if (RectNode* slot = _iconSlot.Get()) {
        // The same pyramid in this creative's colours: the icon that stands is repainted, unless the
        // slot has changed size since it was built (the banner rotates for as long as the game runs).
        const float side = slot->Size().y;
        GameObject* standing = slot->GetGameObject()->FirstChild();
        RectNode* icon = standing && !standing->NextSibling() && !standing->IsDestroyRequested()
                             ? standing->GetComponent<RectNode>()
                             : nullptr;
        if (!icon || icon->Size().x != side || icon->Size().y != side ||
            !DesktopAdCreative::PaintIcon(creative, icon)) {
            // Destruction waits for the end of the frame, which comes before drawing: no frame shows both.
            for (GameObject* old = slot->GetGameObject()->FirstChild(); old; old = old->NextSibling())
                GameObject::Destroy(old);
            icon = DesktopAdCreative::BuildIcon(creative, slot, side);
            icon->SetAnchor({0.5f, 0.5f});
        }
    }
}

void DesktopBannerAd::SetVisible(bool visible) {
    if (Canvas* canvas = _root.Get()) canvas->GetGameObject()->SetActive(visible);
    if (!_atBottom || !visible) return;
    // A banner on the bottom edge keeps the play above it, as a phone's safe area would; its height in
    // pixels follows the canvas scale, so a resize moves the play with it. Hidden or gone, it covers
    // nothing, so the report never needs taking back.
    WeakRef<Canvas> root = _root;
    WeakRef<RectNode> frame = _frame;
    Screen::SetBottomInset([root, frame] {
        Canvas* canvas = root.Get();
        RectNode* node = frame.Get();
        if (!canvas || !node || !canvas->GetGameObject()->ActiveSelf()) return 0.0f;
        return (node->Size().y + kInsetGap) * canvas->ScaleFactor();
    });
}

bool DesktopBannerAd::IsVisible() const {
    Canvas* canvas = _root.Get();
    return canvas && canvas->GetGameObject()->ActiveSelf();
}

Canvas* DesktopBannerAd::Root() const {
    return _root.Get();
}
RectNode* DesktopBannerAd::Frame() const {
    return _frame.Get();
}

}  // namespace cubeisles
