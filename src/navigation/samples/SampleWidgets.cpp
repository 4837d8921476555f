/*
 * Draws the small parts that the sample popups share, a round close button and a gem, from plain
 * tinted and rotated images rather than picture files. Both attach to the node passed in and
 * return what the caller needs to place or wire them.
 */
#include "navigation/samples/SampleWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"

namespace cubeisles {
namespace {
RectNode* NodeOf(UiImage* image) {
    return image->GetGameObject()->GetComponent<RectNode>();
}
}  // namespace

Button* SampleWidgets::CloseButton(RectNode* card) {
    UiImage* disc = Ui::CreateImage("CloseButton", card, Color::Hex(0xEEF1F7), {120, 120});
    disc->SetPill();
    disc->SetBottomEdge(8, Color::Hex(0xC9CFDC));
    RectNode* node = NodeOf(disc);
    node->SetAnchor({1, 1});
    // Offset inwards from the card's top right corner, so the disc moves with the corner if the
    // card's size changes.
    node->SetPosition({-78, -78});
    // Two equal bars turned opposite ways cross at right angles.
    for (float angle : {45.0f, -45.0f}) {
        UiImage* bar = Ui::CreateImage("Cross", node, UiStyle::TextDark, {62, 15});
        bar->SetPill();
        NodeOf(bar)->SetRotation(angle);
    }
    // The Button goes on the disc's object, so hiding it hides the cross too. No click handler is
    // set here; PopupView binds one when it shows the button.
    return node->GetGameObject()->AddComponent<Button>();
}

RectNode* SampleWidgets::Gem(RectNode* parent, float size) {
    RectNode* slot = Ui::CreateNode("Gem", parent);
    slot->SetSize({size, size});
    // A square turned by 45 degrees is about 1.41 times its side across, so 0.7 makes it just fit
    // the slot: size 130 gives a side of 91 and a width of about 129.
    const float side = size * 0.7f;
    UiImage* gem = Ui::CreateImage("Stone", slot, Color::Hex(0x7CF3FF), {side, side}, side * 0.2f);
    gem->SetGradient(Color::Hex(0x9AF7FF), Color::Hex(0x2A9DF4));
    gem->SetBottomEdge(side * 0.1f, Color::Hex(0x1B6FC0));
    gem->SetShadow(Color{0.05f, 0.2f, 0.45f, 0.3f}, {0, -side * 0.12f}, side * 0.15f);
    // Only the stone is turned; the slot stays upright, so a row layout measures a plain square.
    NodeOf(gem)->SetRotation(45);
    UiImage* shine =
        Ui::CreateImage("Shine", NodeOf(gem), Color{1, 1, 1, 0.75f}, {side * 0.3f, side * 0.3f}, side * 0.1f);
    // The highlight is a child of the stone, so this offset is turned along with it.
    NodeOf(shine)->SetPosition({-side * 0.18f, side * 0.18f});
    return slot;
}

}  // namespace cubeisles
