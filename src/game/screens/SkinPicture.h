#pragma once
// How a screen shows a skin: its thumbnail from the catalogue's folder, or, when the picture cannot be
// read, a round swatch of the skin's colour, so that a missing file never leaves a hole in a popup.

#include <string>

namespace cubeisles {

class UiImage;

struct SkinPicture {
    /// Puts skin `skinId` into `image` (round); clears it for an id the catalogue lacks.
    static void Show(UiImage& image, int skinId);
};

}  // namespace cubeisles
