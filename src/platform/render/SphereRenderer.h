#pragma once
// Draws a smooth sphere on its object (projectiles, balls); Size is its diameter per axis.

#include "platform/render/MeshRenderer.h"

namespace cubeisles {

class SphereRenderer : public MeshRenderer {
    CUBEISLES_COMPONENT(SphereRenderer)
public:
    SphereRenderer() : MeshRenderer(MeshKind::Sphere) {}
    SphereRenderer(MaterialId material, Color tint = {}) : MeshRenderer(MeshKind::Sphere) {
        SetMaterial(material);
        SetTint(tint);
    }
};

}  // namespace cubeisles
