#pragma once
// One frame of UI drawing: quads in screen pixels and the commands that draw them. Every quad carries
// what the UI shader needs to shade it (a rounded rectangle or triangle by its distance function, a
// sprite texel, a distance-field glyph or a flat fill), so shapes and text share one vertex buffer and
// one command; a command ends only where a different sprite, render texture or glyph atlas has to be
// bound, or where the clip rectangle changes. A backend draws a command's quads in runs of one mode, each with a program made for that
// mode alone (a rasterizer on the CPU shades every branch of a shader for every pixel, so one program
// for all modes would make a full-screen dim pay for glyph and sprite lookups); the list counts those
// runs, which is how the null backend still reports true draw calls.
//
// Clipping: while a clip rectangle is set (a RectMask's subtree), a quad wholly outside it is not added
// at all, on every backend; one that crosses its edge is cut by the backend (the GL scissor).

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Affine2.h"

namespace cubeisles {

class Sprite;
class GlyphAtlas;
class RenderTexture;

/// How the fragment shader treats a quad. Sprite is a plain textured rectangle with no edge of its own
/// (the slices of a nine-slice image meet without seams); Fill is a shape that covers every pixel it
/// touches whole (a square-cornered rectangle of one colour whose edges fall between pixels or off the
/// screen), drawn as its flat colour.
enum class UiQuadMode : std::uint8_t {
    Shape = 0,
    SpriteShape = 1,
    Glyph = 2,
    Triangle = 3,
    Sprite = 4,
    Fill = 5
};
inline constexpr int kUiModeCount = 6;

/// A clip rectangle in screen pixels, or none.
struct UiClip {
    bool Active = false;
    UiRect Rect;
    bool operator==(const UiClip&) const = default;
};

struct UiVertex {
    float X, Y;               ///< screen pixels, origin bottom left
    float U, V;               ///< sprite or atlas coordinates
    std::uint8_t R, G, B, A;  ///< straight alpha
    float LocalX, LocalY;     ///< position in the shape's own units, from its centre
    float HalfW, HalfH;       ///< the shape's half extents, same units
    float Radius;             ///< corner radius
    float Border;             ///< ring width; 0 fills
    float Mode;               ///< a UiQuadMode
    float Softness;           ///< edge blur (shape units, or distance units for glyphs); 0: crisp
    float Edge;  ///< glyphs: the distance value of the drawn edge (0.5 is the outline of the glyph)
    float Unused;
};

struct UiDrawCommand {
    const Sprite* SpriteTexture = nullptr;   ///< bound on the sprite unit; none: anything may be bound
    const RenderTexture* Picture = nullptr;  ///< bound on the sprite unit instead of a sprite
    const GlyphAtlas* Atlas = nullptr;       ///< bound on the glyph unit
    std::uint32_t FirstQuad = 0;
    std::uint32_t QuadCount = 0;
    UiClip Clip;             ///< what the backend cuts the command's quads to
    std::uint8_t Modes = 0;  ///< bit (1 << UiQuadMode) for every mode among its quads
};

/// What a shape quad looks like.
struct UiShapeStyle {
    Color Top;           ///< colour at the top edge
    Color Bottom;        ///< colour at the bottom edge
    float Radius = 0;    ///< corner radius, clamped to half the shorter side
    float Border = 0;    ///< ring width; 0 fills the shape
    float Softness = 0;  ///< blur of the edge, for soft shadows
    UiQuadMode Mode = UiQuadMode::Shape;
    const Sprite* SpriteTexture = nullptr;
    const RenderTexture* Picture = nullptr;  ///< instead of the sprite (SpriteShape mode)
    UiRect Uv{0, 0, 1, 1};  ///< sprite coordinates of the rectangle (v down, as images are stored)
};

struct UiDrawList {
    std::vector<UiVertex> Vertices;  ///< four per quad
    std::vector<UiDrawCommand> Commands;
    Vector2 ScreenSize{540, 960};

    std::uint32_t QuadCount() const { return static_cast<std::uint32_t>(Vertices.size() / 4); }
    /// Quads left out since the last Clear because they lay wholly outside the clip rectangle.
    std::uint32_t ClippedQuads() const { return _clipped; }
    /// Runs of quads of one mode within one command: the draw calls of a GL backend.
    std::uint32_t Runs() const { return _runs; }
    /// Empties the lists but keeps their memory, so a steady frame allocates nothing.
    void Clear() {
        Vertices.clear();
        Commands.clear();
        _clip = {};
        _clipped = 0;
        _runs = 0;
    }

    /// The clip rectangle quads added from now on are cut to (none: the whole screen).
    const UiClip& Clip() const { return _clip; }
    void SetClip(const UiClip& clip) { _clip = clip; }

    /// A rounded rectangle, triangle or sprite covering `rect` (node-local units) under `toScreen`.
    void AddShape(const Affine2& toScreen, const UiRect& rect, const UiShapeStyle& style);
    /// One glyph quad: `quad` in node-local units, `uv` in the atlas.
    void AddGlyph(const Affine2& toScreen, const UiRect& quad, const UiRect& uv, Color color, float edge,
                  float softness, const GlyphAtlas* atlas);
    /// A plain sprite rectangle (UiQuadMode::Sprite): `uv` in sprite coordinates (v down), tinted by
    /// `color`.
    void AddSprite(const Affine2& toScreen, const UiRect& rect, const UiRect& uv, Color color,
                   const Sprite* sprite);

private:
    UiVertex* NewQuad(UiQuadMode mode, const Sprite* sprite, const RenderTexture* picture,
                      const GlyphAtlas* atlas);
    /// The four corners of a plain textured rectangle (glyphs, sprite slices).
    static void FillRect(UiVertex* v, const Affine2& toScreen, const UiRect& rect, const UiRect& uv,
                         Color color, UiQuadMode mode, float softness, float edge);
    /// Whether a shape can be drawn as a Fill quad: the same pixels without its distance function.
    bool PlainFill(const Affine2& toScreen, const UiRect& rect, const UiShapeStyle& style) const;
    /// False (and counted) when the local rectangle lies wholly outside the clip.
    bool Visible(const Affine2& toScreen, const UiRect& local);

    UiClip _clip;
    std::uint32_t _clipped = 0;
    std::uint32_t _runs = 0;
};

/// Colour as four bytes, alpha kept straight.
inline void PackColor(Color c, UiVertex& v) {
    auto q = [](float f) { return static_cast<std::uint8_t>(Clamp01(f) * 255.0f + 0.5f); };
    v.R = q(c.r);
    v.G = q(c.g);
    v.B = q(c.b);
    v.A = q(c.a);
}

}  // namespace cubeisles
