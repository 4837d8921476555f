#pragma once
// The one palette every island design draws from, so that 85 designs read as one game: bright,
// saturated colours with a few soft neutrals for stone, snow and wood. A design picks 5-8 of them.

#include <array>
#include <cstdint>
#include <string_view>

namespace cubeisles::islandgen {

enum class Paint : std::uint8_t {
    None = 0,  ///< an empty cell of a canvas
    Red,
    Orange,
    Yellow,
    Lime,
    Green,
    Teal,
    Sky,
    Blue,
    Purple,
    Pink,
    White,
    Cream,
    Sand,
    Brown,
    Stone,
    Slate,
    Charcoal,
    Gold,
    Ice,
    Hazard,  ///< obstacles only: never a cube colour, so a post never reads as part of the island
    Count
};

struct PaintInfo {
    std::string_view Name;  ///< the material name written to the island files
    std::uint32_t Rgb;      ///< 0xRRGGBB
};

inline constexpr std::array<PaintInfo, static_cast<int>(Paint::Count)> kPaints{{
    {"None", 0x000000},   {"Red", 0xF23A4A},      {"Orange", 0xFF8A1F}, {"Yellow", 0xFFD43B},
    {"Lime", 0x9CE22E},   {"Green", 0x33C75A},    {"Teal", 0x1CC8B4},   {"Sky", 0x4CC3FF},
    {"Blue", 0x3A6CF0},   {"Purple", 0x9257F0},   {"Pink", 0xFF5FA8},   {"White", 0xF8F6F0},
    {"Cream", 0xFFE4B5},  {"Sand", 0xF0C27A},     {"Brown", 0xB06E3C},  {"Stone", 0xA9B3C6},
    {"Slate", 0x5C6680},  {"Charcoal", 0x2F3245}, {"Gold", 0xFFB20A},   {"Ice", 0xBFEAFF},
    {"Hazard", 0xFFC21A},
}};

inline const PaintInfo& Info(Paint p) {
    return kPaints[static_cast<int>(p)];
}

/// The material of every obstacle: a bright warning yellow that the game rings with dark bands, which
/// reads as "in the way" on any island and any field colour.
inline constexpr Paint kObstaclePaint = Paint::Hazard;

}  // namespace cubeisles::islandgen
