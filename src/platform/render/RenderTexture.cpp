/*
 * Passes each operation to the renderer singleton, which makes the backend target on the first
 * Render and keeps its id and generation in this object.
 */
#include "platform/render/RenderTexture.h"

#include "platform/render/Renderer.h"

namespace cubeisles {

// A side of zero or less becomes 1: (0, 256) gives 1 x 256.
RenderTexture::RenderTexture(int width, int height)
    : _width(width > 0 ? width : 1), _height(height > 0 ? height : 1) {}

RenderTexture::~RenderTexture() {
    Renderer::Instance().Release(*this);
}

void RenderTexture::Render(const CameraView& view) {
    Renderer::Instance().RenderToTexture(*this, view);
}

void RenderTexture::Render(const CameraView& view, const RenderSettings& settings) {
    Renderer::Instance().RenderToTexture(*this, view, &settings);
}

bool RenderTexture::ReadPixels(Image& out) {
    return Renderer::Instance().ReadPixels(*this, out);
}

std::uint32_t RenderTexture::NativeTexture() const {
    return Renderer::Instance().NativeTexture(*this);
}

}  // namespace cubeisles
