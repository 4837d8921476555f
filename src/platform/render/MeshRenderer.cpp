/*
 * Keeps the renderer's batches in step with a component's state: changes of size, tint or
 * transform mark its instance, while enabling, disabling or a new material changes its membership.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Renderer.h"

namespace cubeisles {

void MeshRenderer::SetSize(Vector3 size) {
    _size = size;
    if (IsRegistered()) Renderer::Instance().MarkMoved(this);
}

void MeshRenderer::SetTint(Color tint) {
    _tint = tint;
    if (IsRegistered()) Renderer::Instance().MarkMoved(this);
}

void MeshRenderer::SetMaterial(MaterialId material) {
    if (material == _material) return;
    if (!IsRegistered()) {
        _material = material;
        return;
    }
    Renderer& r = Renderer::Instance();
    // Removal comes first, while _material still names the batch it sits in.
    r.Remove(this);
    _material = material;
    r.Add(this);
}

void MeshRenderer::OnEnable() {
    Renderer::Instance().Add(this);
}
void MeshRenderer::OnDisable() {
    Renderer::Instance().Remove(this);
}
void MeshRenderer::OnTransformChanged() {
    if (IsRegistered()) Renderer::Instance().MarkMoved(this);
}

}  // namespace cubeisles
