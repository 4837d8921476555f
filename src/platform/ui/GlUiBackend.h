#pragma once
// Draws UI draw lists with OpenGL ES 3 in the context that is current: one shader for every quad
// (rounded shapes and triangles by distance functions, sprites, distance-field glyphs), premultiplied
// alpha over the world, the sprite on texture unit 0 and the glyph atlas on unit 1 so that text and
// sprites do not split each other's batches; a render texture shown by an image binds on the sprite
// unit, and a command's clip rectangle becomes the scissor box. GL objects are made on first use in a
// context; when the current context changes they are made again there.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/ui/UiBackend.h"

namespace cubeisles {

class GlUiBackend : public UiBackend {
public:
    GlUiBackend();
    ~GlUiBackend() override;

    const char* Name() const override { return "gles3"; }
    bool DrawsPixels() const override { return true; }
    void Draw(const UiDrawList& list) override;

    /// Whether a GL context is current on this thread (the window's or an offscreen one).
    static bool ContextIsCurrent();

private:
    struct Gl;
    std::unique_ptr<Gl> _gl;
};

}  // namespace cubeisles
