/*
 * Builds the pieces the screens share, such as gems, pills, counters, titles and icons, out of
 * images, texts and nodes. Each builder attaches its parts under the given parent and returns the
 * piece for the caller to place or wire, while CrystalFlightTemplate makes a parentless template
 * instead. Many measures are fractions of the requested size, so those pieces keep their
 * proportions. Parts added later are meant to lie over earlier ones, which makes the order of
 * creation matter.
 */
#include "game/screens/ScreenWidgets.h"

#include <algorithm>

#include "game/screens/CrystalAmountElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

// The builders use the result unchecked, so the component's object must carry a RectNode.
RectNode* ScreenWidgets::NodeOf(const Component* component) {
    return component->GetGameObject()->GetComponent<RectNode>();
}

RectNode* ScreenWidgets::Gem(RectNode* parent, float size, const std::string& name) {
    RectNode* slot = Ui::CreateNode(name, parent);
    slot->SetSize({size, size});
    // Turned by 45 degrees, a square is as wide as its diagonal: for size 100 the side is 68 and
    // the diagonal about 96, so the stone just fits its slot.
    const float side = size * 0.68f;
    UiImage* stone = Ui::CreateImage("Stone", slot, Color::Hex(0x7CF3FF), {side, side}, side * 0.22f);
    stone->SetGradient(Color::Hex(0xA8F8FF), Color::Hex(0x2F8FF0));
    stone->SetBottomEdge(side * 0.1f, Color::Hex(0x1C63B8));
    stone->SetShadow(Color{0.05f, 0.15f, 0.4f, 0.3f}, {0, -side * 0.1f}, side * 0.14f);
    // The stone is turned, not the slot, so a caller can place, scale or anchor the slot along
    // straight axes.
    NodeOf(stone)->SetRotation(45);
    UiImage* shine = Ui::CreateImage("Shine", NodeOf(stone), Color{1, 1, 1, 0.8f},
                                     {side * 0.28f, side * 0.28f}, side * 0.09f);
    // The shine is a child of the turned stone, so this offset follows the stone's axes and leads
    // towards one of its corners.
    NodeOf(shine)->SetPosition({-side * 0.17f, side * 0.17f});
    return slot;
}

Button* ScreenWidgets::GreenPill(RectNode* parent, const std::string& name, const std::string& label,
                                 Vector2 size) {
    return Ui::CreatePillButton(name, parent, label, UiStyle::Green, UiStyle::GreenEdge, size);
}

Button* ScreenWidgets::RewardedPill(RectNode* parent, const std::string& name, const std::string& label,
                                    Vector2 size) {
    Button* button = Ui::CreatePillButton(name, parent, label, UiStyle::Magenta, UiStyle::MagentaEdge, size);
    RectNode* node = NodeOf(button);
    // The label moves over to leave the front of the pill to the play badge.
    const float badge = size.y * 0.62f;
    // A button without a label keeps its badge and simply skips this.
    if (UiText* text = Ui::ButtonLabel(*button))
        NodeOf(text)->Stretch(size.y * 0.25f + badge, 0, size.y * 0.3f, 0);
    UiImage* disc = Ui::CreateImage("PlayBadge", node, Color{1, 1, 1, 0.22f}, {badge, badge});
    disc->SetPill();
    RectNode* discNode = NodeOf(disc);
    discNode->SetAnchor({0, 0.5f});
    // The position is that of the disc's centre, hence the added half. At height 100 the badge is
    // 62 wide and spans 20 to 82 from the left edge, and the label begins at 87.
    discNode->SetPosition({size.y * 0.2f + badge / 2, size.y * 0.03f});
    UiImage* play = Ui::CreateImage("Play", discNode, UiStyle::TextWhite, {badge * 0.42f, badge * 0.48f});
    play->SetShape(ImageShape::Triangle);
    NodeOf(play)->SetPosition({badge * 0.05f, 0});
    return button;
}

CrystalAmountElement* ScreenWidgets::CrystalCounter(RectNode* parent, const std::string& name, Vector2 size,
                                                    bool onCard) {
    UiImage* pill = Ui::CreateImage(name, parent, onCard ? Color::Hex(0xEEF3FB) : UiStyle::Plate, size);
    pill->SetPill();
    RectNode* node = NodeOf(pill);
    // The gem is larger than the pill and hangs over its left end. At height 80 it is 100 wide and
    // centred 28 from the edge, so it reaches from -22 to 78, and the count begins at 84.
    RectNode* gem = Gem(node, size.y * 1.25f);
    gem->SetAnchor({0, 0.5f});
    gem->SetPosition({size.y * 0.35f, 0});
    UiText* count =
        Ui::CreateText("Count", node, "0", size.y * 0.6f, onCard ? UiStyle::TextDark : UiStyle::TextWhite);
    if (onCard) {
        count->SetColor(Color::Hex(0x2A7FE0));
    } else {
        UiStyle::OverWorld(*count);
    }
    // The count has a fixed area between the gem and the right end, so a long number has to shrink
    // to stay inside.
    count->SetBestFit(true);
    NodeOf(count)->Stretch(size.y * 1.05f, 0, size.y * 0.35f, 0);
    // The component goes on the pill's own object, the one CounterGem searches for the gem.
    auto* element = node->GetGameObject()->AddComponent<CrystalAmountElement>();
    element->_text = count;
    element->_originalRectTransform = node;
    return element;
}

// Finds the gem by its node name; CrystalCounter passes no name to Gem, so the default name there
// and this string have to agree.
GameObject* ScreenWidgets::CounterGem(const CrystalAmountElement& counter) {
    return counter.GetGameObject()->FindChild("Gem");
}

UiText* ScreenWidgets::CardTitle(RectNode* card, const std::string& name, const std::string& text, float size,
                                 float width) {
    UiText* title = Ui::CreateText(name, card, text, size, UiStyle::TextDark);
    UiStyle::OnCard(*title);
    title->SetWrap(true);
    title->SetLineSpacing(0.95f);
    RectNode* node = NodeOf(title);
    node->SetSize({width, size * 1.2f});
    // The width stays as given and the height follows the text, so a long title wraps downwards;
    // the height set above is only a starting value.
    title->SetFitToText(false, true);
    return title;
}

UiText* ScreenWidgets::WorldText(RectNode* parent, const std::string& name, const std::string& text,
                                 float size) {
    UiText* label = Ui::CreateText(name, parent, text, size, UiStyle::TextWhite);
    UiStyle::OverWorld(*label);
    // No width is given here, so the label takes both its measures from the text.
    label->SetFitToText(true, true);
    return label;
}

UiImage* ScreenWidgets::Badge(RectNode* card, Color face, Color edge, float size) {
    UiImage* badge = Ui::CreateImage("Badge", card, face, {size, size});
    badge->SetPill();
    // The added 0.05 lightens even a channel at 0, and the cap keeps bright ones in range: 0.5
    // becomes 0.6, while 1.0 would reach 1.15 and stays at 1.
    badge->SetGradient(Color{std::min(1.0f, face.r * 1.1f + 0.05f), std::min(1.0f, face.g * 1.1f + 0.05f),
                             std::min(1.0f, face.b * 1.1f + 0.05f), 1},
                       face);
    badge->SetBottomEdge(size * 0.07f, edge);
    badge->SetShadow(Color{0.04f, 0.05f, 0.14f, 0.25f}, {0, -size * 0.06f}, size * 0.1f);
    RectNode* node = NodeOf(badge);
    // Anchored to the middle of the card's top edge with no offset, so the badge straddles that
    // edge.
    node->SetAnchor({0.5f, 1});
    node->SetPosition({0, 0});
    return badge;
}

Button* ScreenWidgets::CloseButton(RectNode* card) {
    UiImage* disc = Ui::CreateImage("CloseButton", card, Color::Hex(0xEEF1F7), {116, 116});
    disc->SetPill();
    disc->SetBottomEdge(8, Color::Hex(0xC9CFDC));
    RectNode* node = NodeOf(disc);
    node->SetAnchor({1, 1});
    // With a radius of 58, a centre 76 in from both edges leaves a gap of 18 to each.
    node->SetPosition({-76, -76});
    for (float angle : {45.0f, -45.0f}) {
        UiImage* bar = Ui::CreateImage("Cross", node, UiStyle::TextDark, {60, 15});
        bar->SetPill();
        NodeOf(bar)->SetRotation(angle);
    }
    // The button sits on the disc, so the whole circle belongs to it and not just the two bars.
    return node->GetGameObject()->AddComponent<Button>();
}

/// A small gold key: a ring for the bow and a shaft with one bit.
UiImage* ScreenWidgets::KeyIcon(RectNode* parent, const std::string& name, Vector2 at) {
    UiImage* slot = Ui::CreateImage(name, parent, Color{1, 1, 1, 0}, {84, 84});
    RectNode* node = NodeOf(slot);
    node->SetPosition(at);
    // The parts are laid out along a level key and this node turns them together; their positions
    // therefore run along the shaft.
    RectNode* key = Ui::CreateNode("Key", node);
    key->SetRotation(-45);
    UiImage* bow = Ui::CreateImage("Bow", key, UiStyle::Gold, {40, 40});
    bow->SetPill();
    bow->SetBorder(11);
    NodeOf(bow)->SetPosition({-20, 0});
    // Spans -5 to 41 along the key while the bow ends at 0, so the two overlap and show no gap.
    UiImage* shaft = Ui::CreateImage("Shaft", key, UiStyle::Gold, {46, 12}, 4);
    NodeOf(shaft)->SetPosition({18, 0});
    UiImage* bit = Ui::CreateImage("Bit", key, UiStyle::GoldEdge, {10, 18}, 3);
    NodeOf(bit)->SetPosition({34, -10});
    return slot;
}

/// A wrapped present: a magenta box with a lighter lid, a gold ribbon both ways and a bow on top.
RectNode* ScreenWidgets::GiftBox(RectNode* parent, const std::string& name, float scale) {
    RectNode* gift = Ui::CreateNode(name, parent);
    // The parts below use fixed measures within this square; only the scale changes the size of
    // the whole.
    gift->SetSize({420, 420});
    gift->SetScale(scale);
    UiImage* body = Ui::CreateImage("Body", gift, UiStyle::Magenta, {330, 250}, 26);
    body->SetBottomEdge(18, UiStyle::MagentaEdge);
    NodeOf(body)->SetPosition({0, -70});
    UiImage* ribbon = Ui::CreateImage("Ribbon", gift, UiStyle::Gold, {62, 250}, 6);
    NodeOf(ribbon)->SetPosition({0, -70});
    // Reaches from 48 to 144 and so covers the top of the body, which ends at 55. It hides the
    // ribbon there too, which is why the lid has a piece of its own.
    UiImage* lid = Ui::CreateImage("Lid", gift, UiStyle::MagentaLight, {380, 96}, 22);
    lid->SetBottomEdge(12, UiStyle::MagentaEdge);
    NodeOf(lid)->SetPosition({0, 96});
    UiImage* lidRibbon = Ui::CreateImage("LidRibbon", gift, UiStyle::Gold, {62, 96}, 6);
    NodeOf(lidRibbon)->SetPosition({0, 96});
    // The sign mirrors both the offset and the tilt, giving one loop at -52 turned by 28 and one
    // at 52 turned by -28.
    for (float side : {-1.0f, 1.0f}) {
        UiImage* loop = Ui::CreateImage("Bow", gift, UiStyle::Gold, {110, 66});
        loop->SetPill();
        loop->SetBorder(18);
        RectNode* node = NodeOf(loop);
        node->SetPosition({side * 52, 176});
        node->SetRotation(side * -28);
    }
    // Added last, to cover the place where the two loops meet.
    UiImage* knot = Ui::CreateImage("Knot", gift, UiStyle::GoldEdge, {46, 46});
    knot->SetPill();
    NodeOf(knot)->SetPosition({0, 160});
    return gift;
}

GameObject* ScreenWidgets::CrystalFlightTemplate(const std::string& name) {
    GameObject* root = GameObject::CreateTemplate(name);
    RectNode* node = root->AddComponent<RectNode>();
    node->SetSize({10, 10});
    auto* animator = root->AddComponent<MovingCrystalAnimator>();
    // The crystals share one starting point, and their scales repeat 0.85, 0.90, 0.95 and 1.00.
    // The animator gets a reference to each one.
    for (int i = 0; i < FlightCrystals; ++i) {
        RectNode* crystal = Gem(node, 78, MovingCrystalAnimator::kCrystalName);
        // Gems overlap a little at the start, so the burst reads as one handful breaking apart.
        crystal->SetScale(0.85f + 0.05f * static_cast<float>(i % 4));
        animator->_crystals.emplace_back(crystal->GetGameObject());
    }
    // An empty node that only marks a position for the animator.
    animator->_targetPosition = Ui::CreateNode(MovingCrystalAnimator::kTargetName, node)->GetGameObject();
    return root;
}

}  // namespace cubeisles
