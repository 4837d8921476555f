#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace cubeisles {
namespace {
constexpr int kGap = 1;  // keeps bilinear sampling of one cell from reaching into the next
}

GlyphAtlas::GlyphAtlas() : _pixels(static_cast<std::size_t>(kSize) * kSize, 0) {}

bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w + kGap > kSize || h + kGap > kSize) return false;
    if (_shelfX + w + kGap > kSize) {
        _shelfY += _shelfH;
        _shelfX = 0;
        _shelfH = 0;
    }
    if (_shelfY + h + kGap > kSize) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + kGap;
    _shelfH = std::max(_shelfH, h + kGap);
    return true;
}

void GlyphAtlas::Write(int x, int y, int w, int h, const std::uint8_t* pixels) {
    for (int row = 0; row < h; ++row)
        std::memcpy(&_pixels[static_cast<std::size_t>(y + row) * kSize + x],
                    pixels + static_cast<std::size_t>(row) * w, static_cast<std::size_t>(w));
    _dirtyMin = std::min(_dirtyMin, y);
    _dirtyMax = std::max(_dirtyMax, y + h);
    ++_version;
}

void GlyphAtlas::Clear() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _shelfX = _shelfY = _shelfH = 0;
    _dirtyMin = 0;
    _dirtyMax = kSize;
    ++_version;
    ++_generation;
}

void GlyphAtlas::TakeDirtyRows(int& yMin, int& yMax) const {
    yMin = _dirtyMin;
    yMax = _dirtyMax;
    _dirtyMin = kSize;
    _dirtyMax = 0;
}

}  // namespace cubeisles
