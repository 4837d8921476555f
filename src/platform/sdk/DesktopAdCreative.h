#pragma once
// The made-up products the desktop ad network advertises: a name, a tagline and the colours of the
// creative, so that consecutive ads and banner refreshes look different, as real ones do.

#include "platform/core/Math.h"

namespace cubeisles {

class RectNode;

struct DesktopAdCreative {
    const char* Title;
    const char* Tagline;
    Color Top;     ///< background gradient, top
    Color Bottom;  ///< background gradient, bottom
    Color Cubes[3];

    /// Creative number `index` (any number; they repeat).
    static const DesktopAdCreative& Get(int index);
    static int Count();

    /// An app icon of `side` canvas units under `parent`: a rounded square with a small pile of cubes.
    static RectNode* BuildIcon(const DesktopAdCreative& creative, RectNode* parent, float side);
    /// Gives an icon BuildIcon made (of any creative) the colours of `creative`, so that a rotating
    /// banner changes its icon without building another. False when `icon` is not such an icon.
    static bool PaintIcon(const DesktopAdCreative& creative, RectNode* icon);
};

}  // namespace cubeisles
