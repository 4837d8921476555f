/*
 * Hooks a camera into the renderer's offscreen pass while it is enabled and hands the texture it
 * draws into to a UI image. Render and ShowInImage both get the texture from TargetTexture, so the
 * image shows what is being drawn. A setter that can change the texture or the image calls
 * ShowInImage again, but only on a live camera, since OnEnable does it anyway.
 */
#include "platform/ui/PreviewCamera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

void PreviewCamera::SetTargetImage(UiImage* image) {
    _image = image ? WeakRef<UiImage>(image) : WeakRef<UiImage>();
    if (IsActiveAndEnabled()) ShowInImage();
}

const std::shared_ptr<RenderTexture>& PreviewCamera::TargetTexture() {
    if (_targetTexture) return _targetTexture;
    // Made only when needed, so a camera that was given a texture allocates none of its own.
    if (!_ownTexture)
        _ownTexture = std::make_shared<RenderTexture>(std::max(1, _width), std::max(1, _height));
    return _ownTexture;
}

void PreviewCamera::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
    _targetTexture = std::move(texture);
    if (IsActiveAndEnabled()) ShowInImage();
}

void PreviewCamera::SetTextureSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    if (_ownTexture && (_ownTexture->Width() != _width || _ownTexture->Height() != _height)) {
        // Dropping the old texture is enough: the next TargetTexture call makes one of the new
        // size, at once through ShowInImage or later when the camera is enabled.
        _ownTexture.reset();
        if (IsActiveAndEnabled()) ShowInImage();
    }
}

void PreviewCamera::SetClipPlanes(float nearClip, float farClip) {
    _nearClip = std::max(1e-3f, nearClip);
    // Keeps the far plane beyond the near one: (0, 0) becomes 0.001 and 0.002.
    _farClip = std::max(_nearClip + 1e-3f, farClip);
}

CameraView PreviewCamera::View() const {
    CameraView v;
    const GameObject* o = GetGameObject();
    v.Pose = {o->Position(), o->Rotation(), _fieldOfView};
    v.NearClip = _nearClip;
    v.FarClip = _farClip;
    return v;
}

void PreviewCamera::OnEnable() {
    ShowInImage();
    _pass = Renderer::Instance().OffscreenPass.Subscribe([this] { Render(); });
}

void PreviewCamera::OnDisable() {
    _pass.Reset();
}

void PreviewCamera::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_image);
}

void PreviewCamera::ShowInImage() {
    UiImage* image = _image.Get();
    if (!image) image = GetGameObject()->GetComponent<UiImage>();
    if (image) image->SetRenderTexture(TargetTexture());
}

void PreviewCamera::Render() {
    RenderSettings look = Renderer::Instance().Settings();
    // Changes a local value that serves this picture alone.
    look.Transparent = _transparent;
    TargetTexture()->Render(View(), look);
    ++_renders;
}

}  // namespace cubeisles
