#pragma once
// How a surface is shaded. Cubes and spheres are drawn in batches of one material each, so the number
// of materials in view, not the number of cubes, sets the number of draw calls.

#include <cstdint>

#include "platform/core/Math.h"

namespace cubeisles {

/// Index of a material in the renderer's table; 0 is the plain white default.
using MaterialId = std::uint16_t;
/// Index of a picture in the renderer's texture table (Renderer::CreateTexture); 0 is none.
using TextureId = std::uint16_t;

struct Material {
    Color Albedo{1, 1, 1, 1};    ///< base colour, multiplied by each renderer's tint
    float Gloss = 0.08f;         ///< strength of the sun's highlight (0: matte, 1: a glossy ball)
    float EdgeWidth = 0.03f;     ///< world units of darker line along cube edges (0: none)
    float EdgeDarkness = 0.28f;  ///< how much darker that line is (0..1)
    float Emission = 0.0f;       ///< 0: lit, 1: shows its colour unlit
    /// Picture wrapped round spheres (equirectangular: longitude across, the north pole on the top row),
    /// multiplied with the albedo; cubes ignore it. 0: none, the plain albedo.
    TextureId Texture = 0;
    bool operator==(const Material&) const = default;
};

}  // namespace cubeisles
