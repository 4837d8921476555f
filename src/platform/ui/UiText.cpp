#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiFont.h"

namespace cubeisles {
namespace {

/// Next code point of UTF-8 text; malformed bytes read as U+FFFD and are skipped one at a time.
std::uint32_t NextCodepoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

/// How far a glyph cell can be cut in from each side for one pass and still draw every pixel it
/// would: the cell holds the glyph's box with a padding of distance field around it, which falls by
/// the same step per cell pixel, so a pass that thresholds at `edge` with a ramp of `softness` (or
/// the shader's anti-aliasing, at most about one screen pixel) shows nothing beyond a known distance
/// from that box.
struct GlyphTrim {
    float Step;           ///< distance-field units per cell pixel
    float Padding;        ///< cell pixels round the glyph's box
    float CellPerScreen;  ///< cell pixels per screen pixel, along the most shrunk direction
    float EmPerCellPixel;
    float UPerCellPixel, VPerCellPixel;  ///< atlas coordinates per cell pixel, across and down

    GlyphTrim(const AtlasGlyph& cell, float shownSize, const Affine2& toScreen, const GlyphAtlas& atlas) {
        const float pixels = static_cast<float>(std::max(cell.PixelSize, 1));
        Step = cell.DistancePerEm / pixels;
        // The distance field is 128/255 on the outline and falls by 127/255 over the padding.
        Padding = Step > 0 ? (127.0f / 255.0f) / Step : 0.0f;
        // The smallest stretch of the map to the screen (its smaller singular value).
        const float p = toScreen.A * toScreen.A + toScreen.B * toScreen.B + toScreen.C * toScreen.C +
                        toScreen.D * toScreen.D;
        const float det = std::fabs(toScreen.Determinant());
        const float largest =
            std::sqrt(std::max(0.0f, (p + std::sqrt(std::max(0.0f, p * p - 4 * det * det))) * 0.5f));
        const float smallest = largest > 0 ? det / largest : 0.0f;
        const float screenPerCell = smallest * shownSize / pixels;
        CellPerScreen = screenPerCell > 1e-6f ? 1.0f / screenPerCell : 1e6f;
        EmPerCellPixel = 1.0f / pixels;
        UPerCellPixel = 1.0f / static_cast<float>(atlas.Width());
        VPerCellPixel = 1.0f / static_cast<float>(atlas.Height());
    }

    /// Cell pixels to leave out on each side.
    float Inset(float edge, float softness) const {
        if (Step <= 0) return 0;
        // The shader's ramp is 0.6 of fwidth: at most 0.6 * sqrt(2) of the field's steepest slope per
        // screen pixel, which bilinear filtering of 8-bit steps can raise by a little.
        const float ramp = std::max(softness, 1.2f * Step * CellPerScreen);
        const float reach = (128.0f / 255.0f - edge + ramp) / Step;
        // Two cell pixels of filtering footprint and rounding (one was seen to lose a faint rim of a
        // small glyph), and two screen pixels for the neighbours the derivatives are taken from.
        const float margin = 3.0f + 2.0f * CellPerScreen;
        return std::max(0.0f, Padding - reach - margin);
    }
};

}  // namespace

UiFont* UiText::Font() const {
    return _font ? _font : UiFont::Default();
}

void UiText::SetFont(UiFont* font) {
    _font = font;
    Changed();
}

void UiText::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}
void UiText::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = std::max(0.0f, size);
    Changed();
}
void UiText::SetAlignment(UiAlign align) {
    _align = align;
    Changed();
}
void UiText::SetWrap(bool wrap) {
    _wrap = wrap;
    Changed();
}
void UiText::SetLineSpacing(float spacing) {
    _lineSpacing = spacing;
    Changed();
}
void UiText::SetLetterSpacing(float spacing) {
    _letterSpacing = spacing;
    Changed();
}
void UiText::SetBestFit(bool fit) {
    _bestFit = fit;
    Changed();
}
void UiText::SetFitToText(bool width, bool height) {
    _fitWidth = width;
    _fitHeight = height;
    FitNode();
}
void UiText::SetOutline(Color color, float width) {
    _outlineColor = color;
    _outlineWidth = std::max(0.0f, width);
}
void UiText::SetShadow(Color color, Vector2 offset, float softness) {
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowSoftness = std::max(0.0f, softness);
}

void UiText::OnEnable() {
    UiGraphic::OnEnable();
    FitNode();
}

void UiText::Changed() {
    ++_version;
    FitNode();
    if (RectNode* node = Node()) node->NotifyLayout();
}

void UiText::FitNode() {
    RectNode* node = Node();
    if (!node || (!_fitWidth && !_fitHeight)) return;
    const Vector2 pref = PreferredSize();
    Vector2 size = node->Size();
    if (_fitWidth) size.x = pref.x;
    if (_fitHeight) size.y = pref.y;
    node->SetSize(size);
}

Vector2 UiText::Layout(float maxWidth, std::vector<Placed>* out, std::vector<float>* lineWidths) const {
    UiFont* font = Font();
    if (out) out->clear();
    if (lineWidths) lineWidths->clear();
    if (!font || _text.empty()) return {0, 0};
    const float size = _fontSize;
    const float lineHeight = font->LineHeight() * size * _lineSpacing;
    const float ascent = font->Ascent() * size;

    int line = 0;
    float x = 0, widest = 0;
    int previous = -1;
    // Start of the current line and of the last break opportunity in `out`, for word wrapping.
    std::size_t lineStart = 0, breakAt = 0;
    float breakX = 0;
    bool hasBreak = false;
    // A measure alone lays out into buffers kept for the next one: texts are measured whenever they
    // change, and a layout never runs inside another.
    static std::vector<Placed> scratch;
    static std::vector<float> scratchWidths;
    std::vector<Placed>& placed = out ? *out : scratch;
    std::vector<float>& widths = lineWidths ? *lineWidths : scratchWidths;
    if (!out) placed.clear();
    if (!lineWidths) widths.clear();

    auto endLine = [&](float width) {
        widths.push_back(width);
        widest = std::max(widest, width);
        ++line;
        x = 0;
        previous = -1;
        hasBreak = false;
        lineStart = placed.size();
    };

    std::size_t i = 0;
    while (i < _text.size()) {
        const std::uint32_t cp = NextCodepoint(_text, i);
        if (cp == '\n') {
            endLine(x);
            continue;
        }
        if (cp == '\r') continue;
        const int glyph = font->GlyphIndex(cp);
        if (previous >= 0) x += font->Kerning(previous, glyph) * size;
        const float advance = font->Advance(glyph) * size + _letterSpacing;
        if (cp == ' ') {
            // A space is where a line may break; it is not placed (it draws nothing).
            breakAt = placed.size();
            breakX = x;
            hasBreak = true;
            x += advance;
            previous = glyph;
            continue;
        }
        if (_wrap && maxWidth > 0 && x + advance > maxWidth && hasBreak && breakAt > lineStart) {
            // Move the word that overflows to a new line (it may not have a placed glyph yet, when
            // its first letter is the one that overflows).
            const float shift = breakAt < placed.size() ? placed[breakAt].X : x;
            const float carried = x - shift;
            const int before = previous;
            std::vector<Placed> word(placed.begin() + static_cast<std::ptrdiff_t>(breakAt), placed.end());
            placed.resize(breakAt);
            endLine(breakX);
            for (Placed& p : word) {
                p.X -= shift;
                p.Line = line;
                p.Y = -ascent - static_cast<float>(line) * lineHeight;
                placed.push_back(p);
            }
            x = carried;
            previous = word.empty() ? -1 : before;
        }
        placed.push_back(Placed{glyph, line, x, -ascent - static_cast<float>(line) * lineHeight, nullptr});
        x += advance;
        previous = glyph;
    }
    endLine(x);
    const float height =
        (font->Ascent() - font->Descent()) * size + static_cast<float>(line - 1) * lineHeight;
    return {widest, height};
}

Vector2 UiText::PreferredSize() const {
    float maxWidth = 0;
    if (_wrap)
        if (RectNode* node = Node()) maxWidth = node->Size().x;
    return Layout(maxWidth, nullptr, nullptr);
}

void UiText::Relayout(Vector2 rectSize) {
    const Vector2 extent = Layout(_wrap ? rectSize.x : 0, &_placed, &_lineWidths);
    _lineCount = static_cast<std::uint32_t>(_lineWidths.size());
    _fit = 1;
    if (_bestFit && extent.x > 0 && extent.y > 0) {
        if (!_wrap && rectSize.x > 0) _fit = std::min(_fit, rectSize.x / extent.x);
        if (rectSize.y > 0) _fit = std::min(_fit, rectSize.y / extent.y);
        _fit = std::max(_fit, 0.2f);
    }
    const Vector2 align = AlignFraction(_align);
    const float blockTop = -(rectSize.y - extent.y * _fit) * (1.0f - align.y);
    for (Placed& p : _placed) {
        const float lineWidth = _lineWidths[static_cast<std::size_t>(p.Line)] * _fit;
        p.X = p.X * _fit + (rectSize.x - lineWidth) * align.x;
        p.Y = p.Y * _fit + blockTop;
        p.Cell = nullptr;
    }
    _cellSize = 0;
    _laidVersion = _version;
    _laidSize = rectSize;
}

void UiText::Populate(UiDrawContext& context, const UiNodeFrame& frame) {
    UiFont* font = Font();
    if (!font || _text.empty()) return;
    const UiRect rect = frame.LocalRect();
    const Vector2 rectSize = rect.Size();
    if (_laidVersion != _version || rectSize.x != _laidSize.x || rectSize.y != _laidSize.y)
        Relayout(rectSize);
    if (_placed.empty()) return;

    // Cells are made at the size the text has on screen before any animated scale of the node, so
    // that a popping or pulsing text does not fill the atlas with in-between sizes.
    const float shownSize = _fontSize * _fit;
    const int cellSize = UiFont::CellPixelSize(shownSize * context.CanvasScale);
    if (cellSize != _cellSize || font->Atlas().Generation() != _cellGeneration) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool complete = true;
            for (Placed& p : _placed) {
                p.Cell = font->Glyph(p.Glyph, cellSize);
                if (!p.Cell) {
                    complete = false;  // the atlas started over: fetch everything again
                    break;
                }
            }
            if (complete) break;
        }
        _cellSize = cellSize;
        _cellGeneration = font->Atlas().Generation();
    }

    // Thresholds are in distance-field units; all cells of one size share the same scale.
    const AtlasGlyph* any = nullptr;
    for (const Placed& p : _placed)
        if (p.Cell) {
            any = p.Cell;
            break;
        }
    if (!any) return;
    const float alpha = frame.Alpha;
    const GlyphAtlas* atlas = &font->Atlas();
    const GlyphTrim trim(*any, shownSize, frame.ToScreen, *atlas);
    auto pass = [&](Color color, Vector2 offset, float edge, float softness) {
        // Each pass draws only the part of its cells that its threshold and blur can reach, so a
        // fill is not shaded over the padding that only the outline and the shadow use.
        const float inset = trim.Inset(edge, softness);
        const float em = inset * trim.EmPerCellPixel, du = inset * trim.UPerCellPixel,
                    dv = inset * trim.VPerCellPixel;
        for (const Placed& p : _placed) {
            if (!p.Cell || p.Cell->Empty) continue;
            const UiRect& q = p.Cell->Quad;
            const UiRect& c = p.Cell->Uv;
            const float ox = rect.XMin + p.X + offset.x, oy = rect.YMax + p.Y + offset.y;
            const UiRect quad{ox + (q.XMin + em) * shownSize, oy + (q.YMin + em) * shownSize,
                              ox + (q.XMax - em) * shownSize, oy + (q.YMax - em) * shownSize};
            context.List.AddGlyph(frame.ToScreen, quad, {c.XMin + du, c.YMin + dv, c.XMax - du, c.YMax - dv},
                                  color, edge, softness, atlas);
        }
    };
    const float perCanvasUnit = any->DistancePerEm / std::max(shownSize, 1e-3f) * _fit;
    const float outline = _outlineWidth > 0 ? std::min(0.42f, _outlineWidth * perCanvasUnit) : 0.0f;
    const float outerEdge = 0.5f - outline;
    if (_shadowColor.a > 0) {
        const float soft = std::min(outerEdge - 0.03f, _shadowSoftness * perCanvasUnit);
        pass(Shade(_shadowColor, alpha), _shadowOffset * _fit, outerEdge, std::max(soft, 0.0f));
    }
    if (outline > 0 && _outlineColor.a > 0) pass(Shade(_outlineColor, alpha), {}, outerEdge, 0);
    pass(Shade(_color, alpha), {}, 0.5f, 0);
}

}  // namespace cubeisles
