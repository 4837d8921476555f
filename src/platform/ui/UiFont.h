#pragma once
// A TrueType font for UI text: metrics for laying text out (in em units, exact at any size) and
// distance-field glyphs rasterised on demand, once per glyph and pixel size, into the font's atlas
// (placed when text asks for them, painted when the atlas is first read).
// A glyph cell made at the size it is shown at is as crisp as a plain bitmap, and its distance field
// gives outlines and soft shadows in the shader for nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/Affine2.h"
#include "platform/ui/GlyphAtlas.h"

namespace cubeisles {

/// One glyph cell in the atlas.
struct AtlasGlyph {
    bool Empty = true;        ///< nothing to draw (a space)
    UiRect Quad;              ///< the cell around the pen position, in em units, y up
    UiRect Uv;                ///< the cell in the atlas (v down)
    float DistancePerEm = 0;  ///< distance-field units (0..1) per em: turns outline widths into thresholds
    int PixelSize = 0;
};

class UiFont {
public:
    /// The UI's heavy sans: Open Sans ExtraBold, else Open Sans Bold, else DejaVu Sans Bold. None (and
    /// one error entry) when none of them is installed.
    static UiFont* Default();
    /// A font file; none (and a log entry) when it cannot be read or is not a font.
    static std::unique_ptr<UiFont> Load(const std::string& path);
    ~UiFont();

    const std::string& Path() const { return _path; }
    /// Above the baseline, in em.
    float Ascent() const { return _ascent; }
    /// Below the baseline, in em (negative).
    float Descent() const { return _descent; }
    float LineGap() const { return _lineGap; }
    /// Baseline-to-baseline distance in em.
    float LineHeight() const { return _ascent - _descent + _lineGap; }

    /// The font's glyph for a code point, 0 (the missing-glyph box) when it has none.
    int GlyphIndex(std::uint32_t codepoint) const;
    /// Pen advance of a glyph, in em.
    float Advance(int glyph) const;
    /// Kerning between two glyphs, in em.
    float Kerning(int left, int right) const;

    /// The atlas cell of a glyph at a pixel size, made when first asked for. None when the atlas had
    /// to start over (call again: the next generation has room).
    const AtlasGlyph* Glyph(int glyph, int pixelSize);
    GlyphAtlas& Atlas() { return _atlas; }
    const GlyphAtlas& Atlas() const { return _atlas; }

    /// Pixel size cells are made at for text shown `shownPixels` tall: exact for small text (where
    /// crispness matters) and in steps above it, so that animated sizes do not fill the atlas.
    static int CellPixelSize(float shownPixels);

private:
    struct Impl;
    UiFont() = default;
    static float CellScale(const Impl& impl, int pixelSize);
    /// The distance field of the cell `key` names (glyph and pixel size), into the atlas's buffer.
    static void PaintCell(const Impl& impl, std::uint64_t key, int w, int h, std::uint8_t* out);

    std::string _path;
    std::unique_ptr<Impl> _impl;
    float _ascent = 0, _descent = 0, _lineGap = 0;
    GlyphAtlas _atlas;
    std::unordered_map<std::uint64_t, AtlasGlyph> _cells;
    mutable std::unordered_map<std::uint32_t, int> _glyphIndex;
};

}  // namespace cubeisles
