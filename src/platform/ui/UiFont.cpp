#include "platform/ui/UiFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/PlatformLog.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace cubeisles {

struct UiFont::Impl {
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
    float EmScale = 1;  ///< font units to em
};

namespace {
// Padding of a cell around the glyph, as a share of the pixel size: room for an outline and a soft
// shadow of about a fifth of an em.
constexpr float kPaddingPerPixel = 0.22f;
constexpr unsigned char kOnEdge = 128;

int PaddingFor(int pixelSize) {
    return std::max(4, static_cast<int>(std::ceil(pixelSize * kPaddingPerPixel)));
}
}  // namespace

UiFont::~UiFont() = default;

std::unique_ptr<UiFont> UiFont::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PlatformLog::Write(LogKind::Error, "UiFont: could not open " + path);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = impl->Data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->Data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->Info, impl->Data.data(), offset)) {
        PlatformLog::Write(LogKind::Error, "UiFont: " + path + " is not a TrueType font");
        return nullptr;
    }
    std::unique_ptr<UiFont> font(new UiFont());
    font->_path = path;
    impl->EmScale = stbtt_ScaleForMappingEmToPixels(&impl->Info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->Info, &ascent, &descent, &gap);
    font->_ascent = ascent * impl->EmScale;
    font->_descent = descent * impl->EmScale;
    font->_lineGap = gap * impl->EmScale;
    font->_impl = std::move(impl);
    return font;
}

UiFont* UiFont::Default() {
    static std::unique_ptr<UiFont> font = [] {
        const char* candidates[] = {
            "/usr/share/fonts/truetype/open-sans/OpenSans-ExtraBold.ttf",
            "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        };
        for (const char* path : candidates) {
            if (!std::ifstream(path)) continue;
            if (auto f = Load(path)) return f;
        }
        PlatformLog::Write(
            LogKind::Error,
            "UiFont: no UI font installed (fonts-open-sans or fonts-dejavu-core); text will not show");
        return std::unique_ptr<UiFont>();
    }();
    return font.get();
}

int UiFont::GlyphIndex(std::uint32_t codepoint) const {
    if (auto it = _glyphIndex.find(codepoint); it != _glyphIndex.end()) return it->second;
    const int g = stbtt_FindGlyphIndex(&_impl->Info, static_cast<int>(codepoint));
    _glyphIndex.emplace(codepoint, g);
    return g;
}

float UiFont::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_impl->Info, glyph, &advance, &bearing);
    return advance * _impl->EmScale;
}

float UiFont::Kerning(int left, int right) const {
    return stbtt_GetGlyphKernAdvance(&_impl->Info, left, right) * _impl->EmScale;
}

int UiFont::CellPixelSize(float shownPixels) {
    int px = static_cast<int>(std::lround(shownPixels));
    if (px > 28) px = (px + 2) / 4 * 4;  // within 7% of the shown size; the distance field hides that
    return std::clamp(px, 6, 128);
}

const AtlasGlyph* UiFont::Glyph(int glyph, int pixelSize) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(glyph) << 32) | static_cast<std::uint32_t>(pixelSize);
    if (auto it = _cells.find(key); it != _cells.end()) return &it->second;

    AtlasGlyph cell;
    cell.PixelSize = pixelSize;
    const int padding = PaddingFor(pixelSize);
    const float pixelDistScale = static_cast<float>(kOnEdge - 1) / static_cast<float>(padding);
    cell.DistancePerEm = pixelDistScale * static_cast<float>(pixelSize) / 255.0f;
    const float scale = _impl->EmScale * static_cast<float>(pixelSize);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&_impl->Info, scale, glyph, padding, kOnEdge, pixelDistScale, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!_atlas.Allocate(w, h, x, y)) {
            stbtt_FreeSDF(sdf, nullptr);
            PlatformLog::Write(LogKind::Warning,
                               "UiFont: glyph atlas of " + _path + " is full; starting it over");
            _atlas.Clear();
            _cells.clear();
            return nullptr;
        }
        _atlas.Write(x, y, w, h, sdf);
        const float inv = 1.0f / static_cast<float>(pixelSize);
        cell.Empty = false;
        cell.Quad = {xoff * inv, -(yoff + h) * inv, (xoff + w) * inv, -yoff * inv};
        const float size = static_cast<float>(_atlas.Width());
        cell.Uv = {x / size, y / size, (x + w) / size, (y + h) / size};
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return &_cells.emplace(key, cell).first->second;
}

}  // namespace cubeisles
