#pragma once
// Draws an upright round post on its object (obstacles); Size is its diameter along X and Z and its
// height along Y.

#include "platform/render/MeshRenderer.h"

namespace cubeisles {

class CylinderRenderer : public MeshRenderer {
    CUBEISLES_COMPONENT(CylinderRenderer)
public:
    CylinderRenderer() : MeshRenderer(MeshKind::Cylinder) {}
    CylinderRenderer(MaterialId material, Color tint = {}) : MeshRenderer(MeshKind::Cylinder) {
        SetMaterial(material);
        SetTint(tint);
    }
};

}  // namespace cubeisles
