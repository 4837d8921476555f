#pragma once
// A GL ES 3 context without a visible window, drawing into an offscreen framebuffer of a chosen size:
// how tests and benchmarks render the UI (or anything else drawn at the frame's UI stage) and read the
// pixels back. It reports its size as the screen's while it exists and puts the old size back after.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace cubeisles {

class OffscreenGlSurface {
public:
    /// A hidden window, its context (made current) and a width x height framebuffer (bound). None when
    /// there is no display or no GL ES 3; `why` then says what failed.
    static std::unique_ptr<OffscreenGlSurface> Create(int width, int height, std::string* why = nullptr);
    ~OffscreenGlSurface();
    OffscreenGlSurface(const OffscreenGlSurface&) = delete;
    OffscreenGlSurface& operator=(const OffscreenGlSurface&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    /// A new framebuffer size (reported as the screen's).
    void Resize(int width, int height);
    /// Binds the framebuffer and fills it with a colour.
    void Clear(Color color);
    /// Waits until the GPU has finished everything asked of it.
    void Finish();
    /// The framebuffer's pixels, rows from the top.
    Image ReadPixels();
    /// "renderer | version" of the context.
    std::string Description() const;

private:
    OffscreenGlSurface() = default;
    bool MakeTarget();
    void FreeTarget();

    void* _window = nullptr;
    void* _context = nullptr;
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
    int _screenWidth = 0, _screenHeight = 0;
};

}  // namespace cubeisles
