#pragma once
// The OpenGL ES 3.0 backend: instanced cubes, spheres and cylinders (one draw call a batch), the sky, soft
// shadow decals, trail ribbons and billboard discs, into the window or into render targets. It needs
// the context to be current whenever it is used, and must be destroyed before the context is.

#include <memory>

#include "platform/render/RenderBackend.h"

namespace cubeisles {

class GlRenderBackend : public RenderBackend {
public:
    /// Builds the programs and meshes in the current context; none (and a log entry) on failure.
    static std::unique_ptr<GlRenderBackend> Create();
    ~GlRenderBackend() override;

    const char* Name() const override { return "gles3"; }
    bool DrawsPixels() const override { return true; }
    void Execute(const DrawList& list, int target) override;
    int CreateTarget(int width, int height) override;
    void ReleaseTarget(int target) override;
    void CreateTexture(TextureId id, const Image& image) override;
    bool ReadPixels(int target, Image& out) override;
    std::uint32_t NativeTexture(int target) const override;
    void Finish() override;

    struct Impl;

private:
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace cubeisles
