#pragma once
// Helpers of the GL screenshot tests of screens: a stand-in of the world to draw screens over (a sky and
// an island of cubes made of UI images), and reading and naming the colour at a screen point.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"

namespace cubeisles::test {

/// The pixel under a screen point (screen origin bottom left, image rows top down).
inline Rgba8 PixelAt(const Image& img, Vector2 screen) {
    return img.At(static_cast<int>(screen.x), img.Height() - 1 - static_cast<int>(screen.y));
}
inline std::string Describe(Rgba8 p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}
inline bool IsWhite(Rgba8 p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}
inline bool IsMagenta(Rgba8 p) {
    return p.r > p.g + 60 && p.b > p.g + 60;
}

/// The world behind the screens, on a canvas under every other: a sky gradient and a 7 x 5 island of
/// cubes whose centre stands `islandY` reference units above the middle of the screen.
inline void AddUiBackdrop(float islandY) {
    auto nodeOf = [](Component* c) { return c->GetGameObject()->GetComponent<RectNode>(); };
    Canvas* world = Ui::CreateCanvas("Backdrop", -100);
    UiImage* sky = Ui::CreateImage("Sky", world->Node(), Color::Hex(0x9EE3F7), {100, 100});
    sky->SetGradient(Color::Hex(0x8FDDF6), Color::Hex(0xFFF1D6));
    nodeOf(sky)->Stretch();
    const unsigned palette[] = {0xFF5B6E, 0xFF9F43, 0xFFD93D, 0x4CD787, 0x3FA7FF, 0x9B6BFF};
    RectNode* island = Ui::CreateNode("Island", world->Node());
    island->SetPosition({0, islandY});
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 7; ++col) {
            const Color c = Color::Hex(palette[(row * 5 + col * 3 + row * col) % 6]);
            UiImage* cube = Ui::CreateImage("Cube", island, c, {76, 76}, 8);
            cube->SetBottomEdge(8, Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f});
            nodeOf(cube)->SetPosition({-258 + 86.0f * col, 180 - 86.0f * row});
        }
}

}  // namespace cubeisles::test
