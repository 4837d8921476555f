#include "platform/render/BlobShadow.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace cubeisles {

BillboardData BlobShadow::Decal() const {
    Vector3 p = GetGameObject() ? GetGameObject()->Position() : Vector3{};
    // Lifted a hair above the ground so the two never fight over depth.
    return {{p.x, GroundHeight + 0.02f, p.z},
            {Radius.x, Radius.y},
            {ShadowColor.r, ShadowColor.g, ShadowColor.b, Opacity},
            1.0f,
            0.0f,
            0.0f};
}

void BlobShadow::OnEnable() {
    Renderer::Instance().Add(this);
}
void BlobShadow::OnDisable() {
    Renderer::Instance().Remove(this);
}

}  // namespace cubeisles
