/*
 * Packs glyph cells into a single-channel pixel buffer and tracks which rows have changed since
 * they were last taken. A caller allocates a place, then either writes the pixels at once or
 * reserves the cell under a key. Reserved cells are painted when the pixels or the dirty rows are
 * asked for, which is why const methods modify the buffer. The version changes with any content,
 * the generation only when Clear voids all placements.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace cubeisles {
namespace {
constexpr int kGap = 1;  // keeps bilinear sampling of one cell from reaching into the next
constexpr int kRowStep = 64;
}  // namespace

GlyphAtlas::GlyphAtlas() = default;

// Fills shelves left to right: two cells of 30 x 40 land at x = 0 and 31 on a shelf 41 high. A
// cell that does not fit the width opens a new shelf below the tallest cell. On failure x and y
// stay untouched.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w + kGap > kWidth || h + kGap > _height) return false;
    if (_shelfX + w + kGap > kWidth) {
        _shelfY += _shelfH;
        _shelfX = 0;
        _shelfH = 0;
    }
    if (_shelfY + h + kGap > _height) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + kGap;
    _shelfH = std::max(_shelfH, h + kGap);
    return true;
}

void GlyphAtlas::HoldRows(int rows) const {
    if (rows <= StoredRows()) return;
    // In steps of 64 rows: a few growths a session.
    rows = std::min(_height, (rows + kRowStep - 1) / kRowStep * kRowStep);
    _pixels.resize(static_cast<std::size_t>(rows) * kWidth, 0);
}

// The pointer holds only until the buffer next grows.
std::uint8_t* GlyphAtlas::Row(int x, int y) const {
    HoldRows(y + 1);
    return &_pixels[static_cast<std::size_t>(y) * kWidth + x];
}

void GlyphAtlas::Write(int x, int y, int w, int h, const std::uint8_t* pixels) {
    for (int row = 0; row < h; ++row)
        std::memcpy(Row(x, y + row), pixels + static_cast<std::size_t>(row) * w, static_cast<std::size_t>(w));
    _dirtyMin = std::min(_dirtyMin, y);
    _dirtyMax = std::max(_dirtyMax, std::min(_height, y + h + kGap));
    ++_version;
}

void GlyphAtlas::Reserve(int x, int y, int w, int h, std::uint64_t key) {
    _pending.push_back({x, y, w, h, key});
    _dirtyMin = std::min(_dirtyMin, y);
    // The empty row under the cell too, which its bilinear sampling reaches.
    _dirtyMax = std::max(_dirtyMax, std::min(_height, y + h + kGap));
    ++_version;
}

void GlyphAtlas::PaintPending() const {
    // Makes the gap row below the lowest cell exist, so uploading the dirty rows stays within the
    // buffer.
    HoldRows(_dirtyMax);
    if (_pending.empty()) return;
    // Taken first: a painter that reads the atlas back must not paint the same cells twice.
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (const Pending& cell : pending) {
        // Zeroed for each cell, so without a painter it comes out blank.
        _scratch.assign(static_cast<std::size_t>(cell.W) * cell.H, 0);
        if (_painter) _painter(cell.Key, cell.W, cell.H, _scratch.data());
        for (int row = 0; row < cell.H; ++row)
            std::memcpy(Row(cell.X, cell.Y + row), _scratch.data() + static_cast<std::size_t>(row) * cell.W,
                        static_cast<std::size_t>(cell.W));
    }
    pending.clear();
    if (_pending.empty()) _pending.swap(pending);  // keeps the capacity for the next reservations
}

const std::uint8_t* GlyphAtlas::Pixels() const {
    PaintPending();
    return _pixels.empty() ? nullptr : _pixels.data();
}

void GlyphAtlas::Clear() {
    if (!_pixels.empty()) std::fill(_pixels.begin(), _pixels.end(), 0);
    _pending.clear();
    _shelfX = _shelfY = _shelfH = 0;
    // All stored rows are dirty now, so the zeros replace the old glyphs in the texture.
    _dirtyMin = 0;
    _dirtyMax = StoredRows();
    ++_version;
    ++_generation;
}

bool GlyphAtlas::Grow() {
    if (_height >= kMaxHeight) return false;
    // Nothing is carried over: callers must allocate and draw their cells again.
    Clear();
    _height = std::min(kMaxHeight, _height * 2);
    return true;
}

void GlyphAtlas::TakeDirtyRows(int& yMin, int& yMax) const {
    PaintPending();
    yMin = _dirtyMin;
    yMax = _dirtyMax;
    // An empty range, with min above max, that the next write narrows to its own rows.
    _dirtyMin = kMaxHeight;
    _dirtyMax = 0;
}

}  // namespace cubeisles
