#pragma once
// Draws a box on its object: the building block of every island.

#include "platform/render/MeshRenderer.h"

namespace cubeisles {

class CubeRenderer : public MeshRenderer {
    CUBEISLES_COMPONENT(CubeRenderer)
public:
    CubeRenderer() : MeshRenderer(MeshKind::Cube) {}
    CubeRenderer(MaterialId material, Color tint = {}) : MeshRenderer(MeshKind::Cube) {
        SetMaterial(material);
        SetTint(tint);
    }
};

}  // namespace cubeisles
