#include "platform/ui/UiFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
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

float PixelDistScale(int padding) {
    return static_cast<float>(kOnEdge - 1) / static_cast<float>(padding);
}
}  // namespace

float UiFont::CellScale(const Impl& impl, int pixelSize) {
    return impl.EmScale * static_cast<float>(pixelSize);
}

UiFont::~UiFont() = default;

std::unique_ptr<UiFont> UiFont::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PlatformLog::Write(LogKind::Error, "UiFont: could not open " + path);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // One read of the whole file rather than a byte at a time: the font is read before the first frame.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        impl->Data.resize(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(impl->Data.data()), size)) impl->Data.clear();
    }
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
    font->_atlas.SetPainter([data = font->_impl.get()](std::uint64_t key, int w, int h, std::uint8_t* out) {
        PaintCell(*data, key, w, h, out);
    });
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
    cell.DistancePerEm = PixelDistScale(padding) * static_cast<float>(pixelSize) / 255.0f;
    // The cell's place is settled now, from the glyph's box alone (the distance field's own box); its
    // pixels wait until the atlas is read, which a run without drawing never does.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&_impl->Info, glyph, CellScale(*_impl, pixelSize),
                                    CellScale(*_impl, pixelSize), 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    if (x0 != x1 && y0 != y1) {
        const int w = x1 - x0 + 2 * padding, h = y1 - y0 + 2 * padding;
        const int xoff = x0 - padding, yoff = y0 - padding;
        int x = 0, y = 0;
        if (!_atlas.Allocate(w, h, x, y)) {
            // Full: a taller atlas while it may grow, else the same one started over. Either way its
            // cells are gone and every text lays its glyphs out again.
            if (!_atlas.Grow()) {
                PlatformLog::Write(LogKind::Warning,
                                   "UiFont: glyph atlas of " + _path + " is full; starting it over");
                _atlas.Clear();
            }
            _cells.clear();
            return nullptr;
        }
        _atlas.Reserve(x, y, w, h, key);
        const float inv = 1.0f / static_cast<float>(pixelSize);
        cell.Empty = false;
        cell.Quad = {xoff * inv, -(yoff + h) * inv, (xoff + w) * inv, -yoff * inv};
        const float width = static_cast<float>(_atlas.Width()), height = static_cast<float>(_atlas.Height());
        cell.Uv = {x / width, y / height, (x + w) / width, (y + h) / height};
    }
    return &_cells.emplace(key, cell).first->second;
}

void UiFont::PaintCell(const Impl& impl, std::uint64_t key, int w, int h, std::uint8_t* out) {
    const int glyph = static_cast<int>(key >> 32);
    const int pixelSize = static_cast<int>(key & 0xffffffffu);
    const int padding = PaddingFor(pixelSize);
    int sw = 0, sh = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&impl.Info, CellScale(impl, pixelSize), glyph, padding, kOnEdge,
                                           PixelDistScale(padding), &sw, &sh, &xoff, &yoff);
    if (!sdf) return;
    // The same box as the reservation's; should a rounding ever differ, the cell keeps to its own size.
    const int rows = std::min(h, sh), cols = std::min(w, sw);
    for (int row = 0; row < rows; ++row)
        std::memcpy(out + static_cast<std::size_t>(row) * w, sdf + static_cast<std::size_t>(row) * sw,
                    static_cast<std::size_t>(cols));
    stbtt_FreeSDF(sdf, nullptr);
}

}  // namespace cubeisles
