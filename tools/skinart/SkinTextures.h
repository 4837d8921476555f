#pragma once
// The ball skins' pictures: one pattern a skin, painted into an equirectangular texture (longitude
// across, the north pole on the top row) the way the renderer wraps textures round spheres.

#include <string>
#include <vector>

#include "SkinMath.h"
#include "platform/render/Image.h"

namespace cubeisles::skinart {

inline constexpr int kTextureWidth = 256;
inline constexpr int kTextureHeight = 128;

struct SkinPattern {
    int Id;            ///< the skin's id in the catalogue
    const char* Name;  ///< for the tool's listing
};

/// Every skin the tool paints, ids 1, 2, ... in order.
const std::vector<SkinPattern>& SkinPatterns();

/// The texture of skin `id`; `classic` is the game's own ball colour, which the plain skin wears. An
/// empty picture for an id without a pattern.
Image MakeSkinTexture(int id, Rgb classic);

/// "skin_<id>.png", the name of a skin's texture and of its thumbnail.
std::string SkinFileName(int id);

}  // namespace cubeisles::skinart
