#pragma once
// Nine-way alignment shared by text inside its rectangle and by children inside a layout group, and
// the edge widths of padding and of nine-slice sprites.

#include "platform/core/Math.h"

namespace cubeisles {

enum class UiAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// Where along each axis an alignment sits: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline Vector2 AlignFraction(UiAlign a) {
    const int i = static_cast<int>(a);
    return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

/// Space left inside a rectangle's edges, in canvas units.
struct UiPadding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    static UiPadding All(float v) { return {v, v, v, v}; }
    bool operator==(const UiPadding&) const = default;
};

/// Widths of the four edges of a nine-slice sprite, in sprite pixels.
struct UiBorder {
    float Left = 0, Bottom = 0, Right = 0, Top = 0;
    static UiBorder All(float v) { return {v, v, v, v}; }
    bool operator==(const UiBorder&) const = default;
};

}  // namespace cubeisles
