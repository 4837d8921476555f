#pragma once
// The look of the game's screens in one place: palette, type sizes, safe margin, and the two text
// styles (white with a dark outline and shadow over the world, dark on cards). Screens take these
// values instead of inventing their own, so every screen reads as the same game.

#include "platform/core/Math.h"

namespace cubeisles {

class UiText;

struct UiStyle {
    /// Distance kept from the canvas edges, canvas units.
    static constexpr float SafeMargin = 48;

    // Buttons: face, darker bottom edge.
    static constexpr Color Green = Color::Hex(0x3DD15F);
    static constexpr Color GreenLight = Color::Hex(0x5BE37A);
    static constexpr Color GreenEdge = Color::Hex(0x23994A);
    static constexpr Color Magenta = Color::Hex(0xC13BE8);
    static constexpr Color MagentaLight = Color::Hex(0xD866F5);
    static constexpr Color MagentaEdge = Color::Hex(0x8A23B0);
    static constexpr Color Grey = Color::Hex(0xB7BCC6);
    static constexpr Color GreyEdge = Color::Hex(0x858B97);
    static constexpr Color Gold = Color::Hex(0xFFC93C);
    static constexpr Color GoldEdge = Color::Hex(0xE09A12);
    static constexpr Color Sky = Color::Hex(0x4FB6F2);
    static constexpr Color SkyEdge = Color::Hex(0x2C86C9);

    // Cards and text.
    static constexpr Color CardWhite = Color::Hex(0xFFFFFF);
    static constexpr Color TextDark = Color::Hex(0x2B2F45);
    static constexpr Color TextWhite = Color::Hex(0xFFFFFF);
    static constexpr Color Outline = Color(0.09f, 0.10f, 0.20f, 0.85f);
    static constexpr Color Shadow = Color(0.05f, 0.06f, 0.15f, 0.45f);
    static constexpr Color Dim = Color(0.06f, 0.08f, 0.18f, 0.55f);
    /// Translucent dark pill behind counters over the world.
    static constexpr Color Plate = Color(0.08f, 0.10f, 0.22f, 0.35f);

    // Type sizes, canvas units.
    static constexpr float TitleSize = 120;
    static constexpr float HeadingSize = 84;
    static constexpr float ButtonSize = 64;
    static constexpr float BodySize = 48;

    /// White text with a dark outline and a soft drop shadow, readable over any part of the world.
    static void OverWorld(UiText& text);
    /// Dark text without effects, for white cards.
    static void OnCard(UiText& text);
};

}  // namespace cubeisles
