#pragma once
// An offscreen picture the world can be drawn into from any camera view (previews of skins, for
// instance), then shown by the UI through its native texture or read back as an image. The graphics
// resources are made on first use and remade if the renderer's backend is replaced.

#include <cstdint>

#include "platform/render/CameraView.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"

namespace cubeisles {

class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Draws the world as `view` sees it (the view's screen size is taken from the texture).
    void Render(const CameraView& view);
    /// The same with a look of its own (RenderSettings::Transparent for a picture laid over the UI).
    void Render(const CameraView& view, const RenderSettings& settings);
    /// Pictures rendered into it so far.
    int RenderCount() const { return _renders; }
    /// The last picture rendered; false with the null renderer or before any Render.
    bool ReadPixels(Image& out);
    /// The graphics API's name for the colour texture; 0 with the null renderer or before any Render.
    std::uint32_t NativeTexture() const;

private:
    friend class Renderer;
    int _width;
    int _height;
    int _target = 0;                ///< the backend's id, 0 when not made yet
    std::uint64_t _generation = 0;  ///< which backend made it
    int _renders = 0;
};

}  // namespace cubeisles
