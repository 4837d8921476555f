#pragma once
// What the renderer needs of a graphics API: carry out a draw list (one draw call a command) into the
// screen or a render target, make and free render targets, and read pixels back.

#include <cstdint>

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"

namespace cubeisles {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    /// False for the null backend: it keeps the books but produces no pixels.
    virtual bool DrawsPixels() const = 0;
    /// Draws `list` into the screen (target 0) or a render target made by CreateTarget.
    virtual void Execute(const DrawList& list, int target) = 0;
    /// A new offscreen colour + depth target; its id is greater than 0 (0 on failure).
    virtual int CreateTarget(int width, int height) = 0;
    virtual void ReleaseTarget(int target) = 0;
    /// Takes in the picture that materials name by `id` (greater than 0). The renderer gives each new
    /// backend every picture it holds, so a material's texture is there whichever backend draws it.
    virtual void CreateTexture(TextureId id, const Image& image) = 0;
    /// The pixels last drawn into a target (0: the screen's back buffer), rows from the top.
    virtual bool ReadPixels(int target, Image& out) = 0;
    /// The API's name for a target's colour texture (a GL texture name), 0 when there is none.
    virtual std::uint32_t NativeTexture(int /*target*/) const { return 0; }
    /// Waits until every command issued so far has been carried out (benchmarks, timing).
    virtual void Finish() {}
};

}  // namespace cubeisles
