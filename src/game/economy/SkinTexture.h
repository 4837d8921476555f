#pragma once
// The one place a skin's picture reaches a ball's material: the ball in play and the shop's turning
// preview wear a skin through here, so both look alike.

#include <filesystem>

namespace cubeisles {

class CustomizationItem;
class SphereRenderer;

struct SkinTexture {
    /// Puts `skin` on `ball`; `folder` is where the catalogue's picture paths start.
    static void Apply(SphereRenderer& ball, const CustomizationItem& skin,
                      const std::filesystem::path& folder);
};

}  // namespace cubeisles
