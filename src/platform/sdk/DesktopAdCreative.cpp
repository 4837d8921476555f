/*
 * Holds a fixed table of made-up advertisements and draws their app icons from UI images.
 * BuildIcon creates the rounded square and its cubes, then hands it to PaintIcon, so a new icon
 * and a recoloured one get their colours by the same path.
 */
#include "platform/sdk/DesktopAdCreative.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {
namespace {

const std::array<DesktopAdCreative, 3> kCreatives{{
    {"BLOCK BLAST SAGA",
     "Stack. Match. Blast!",
     Color::Hex(0x6A3DE8),
     Color::Hex(0xE8459B),
     {Color::Hex(0xFFD93D), Color::Hex(0x3FA7FF), Color::Hex(0x4CD787)}},
    {"SKY TOWER TYCOON",
     "Build the tallest tower in town",
     Color::Hex(0x1C9BE6),
     Color::Hex(0x35D6B5),
     {Color::Hex(0xFF7A59), Color::Hex(0xFFE066), Color::Hex(0xFFFFFF)}},
    {"JELLY MERGE",
     "Squish two, get one bigger",
     Color::Hex(0xFF7A45),
     Color::Hex(0xFFC53D),
     {Color::Hex(0xB45CFF), Color::Hex(0x39C0FF), Color::Hex(0xFF4F81)}},
}};

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

const DesktopAdCreative& DesktopAdCreative::Get(int index) {
    const int n = Count();
    // The second remainder brings negative indexes into range: with n = 3, index -1 gives -1, then
    // (-1 + 3) % 3 = 2.
    return kCreatives[static_cast<std::size_t>(((index % n) + n) % n)];
}

int DesktopAdCreative::Count() {
    return static_cast<int>(kCreatives.size());
}

namespace {
// Must match the 3 + 2 + 1 cubes BuildIcon creates, since PaintIcon recognises an icon by this
// child count.
constexpr int kIconCubes = 6;
}  // namespace

RectNode* DesktopAdCreative::BuildIcon(const DesktopAdCreative& creative, RectNode* parent, float side) {
    UiImage* icon = Ui::CreateImage("Icon", parent, creative.Top, {side, side}, side * 0.22f);
    icon->SetShadow(Color{0.03f, 0.02f, 0.12f, 0.35f}, {0, -side * 0.05f}, side * 0.08f);
    RectNode* node = icon->GetGameObject()->GetComponent<RectNode>();
    // A little pyramid of cubes: three at the bottom, two, one on top.
    const float cube = side * 0.2f;
    const float gap = cube * 1.12f;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3 - row; ++col) {
            UiImage* block = Ui::CreateImage("Cube", node, creative.Cubes[0], {cube, cube}, cube * 0.16f);
            // Centres each row: columns fall at -1, 0 and 1 gaps in the bottom row, at -0.5 and
            // 0.5 in the middle one, and at 0 on top.
            const float x = (static_cast<float>(col) - (2 - row) * 0.5f) * gap;
            const float y = (static_cast<float>(row) - 1.1f) * gap;
            block->GetGameObject()->GetComponent<RectNode>()->SetPosition({x, y});
        }
    PaintIcon(creative, node);
    return node;
}

bool DesktopAdCreative::PaintIcon(const DesktopAdCreative& creative, RectNode* node) {
    UiImage* icon = node ? node->GetGameObject()->GetComponent<UiImage>() : nullptr;
    if (!icon || node->GetGameObject()->ChildCount() != kIconCubes) return false;
    icon->SetColor(creative.Top);
    icon->SetGradient(creative.Top, creative.Bottom);
    // Worked out again from the icon's height with the factor BuildIcon uses; change both
    // together.
    const float cube = node->Size().y * 0.2f;
    int n = 0;
    for (GameObject* child = node->GetGameObject()->FirstChild(); child; child = child->NextSibling(), ++n) {
        UiImage* block = child->GetComponent<UiImage>();
        if (!block) return false;
        // The three colours repeat in child order: 0, 1, 2, 0, 1, 2.
        const Color c = creative.Cubes[n % 3];
        block->SetColor(c);
        block->SetGradient(c, Scaled(c, 0.86f));
        block->SetBottomEdge(cube * 0.12f, Scaled(c, 0.62f));
    }
    return true;
}

}  // namespace cubeisles
