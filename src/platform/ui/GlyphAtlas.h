#pragma once
// The single-channel texture that holds a font's distance-field glyphs, packed in shelves. It lives in
// memory; a backend uploads the rows that changed since it last looked. When it is full it starts
// over (a new generation), and text lays its glyphs out again. A cell can be reserved before it is
// painted: its pixels are made the first time anyone reads them, so that a run that never draws (the
// null renderer) lays text out without rasterising a single glyph.

#include <cstdint>
#include <functional>
#include <vector>

namespace cubeisles {

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;
    /// Fills a reserved cell: w x h pixels, row by row, into `out` (w bytes a row).
    using Painter = std::function<void(std::uint64_t key, int w, int h, std::uint8_t* out)>;

    GlyphAtlas();

    /// Room for a w x h cell; false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    /// Copies a cell into the atlas and marks its rows for upload.
    void Write(int x, int y, int w, int h, const std::uint8_t* pixels);
    /// Marks an allocated cell for upload and leaves its pixels to the painter, called with `key` when
    /// the pixels are first read (Pixels or TakeDirtyRows).
    void Reserve(int x, int y, int w, int h, std::uint64_t key);
    void SetPainter(Painter painter) { _painter = std::move(painter); }
    /// Forgets every glyph (the next generation starts empty), painted or not.
    void Clear();

    int Width() const { return kSize; }
    int Height() const { return kSize; }
    /// Every reserved cell painted.
    const std::uint8_t* Pixels() const;
    /// Changes with every write or reservation.
    std::uint64_t Version() const { return _version; }
    /// Changes with every Clear: glyph cells of an older generation are gone.
    std::uint32_t Generation() const { return _generation; }
    /// Rows written since the backend last took them (empty when yMax <= yMin), their cells painted. One
    /// backend takes them; a backend that makes its texture anew uploads everything instead.
    void TakeDirtyRows(int& yMin, int& yMax) const;
    /// Cells reserved and not painted yet.
    std::size_t PendingCells() const { return _pending.size(); }

private:
    struct Pending {
        int X, Y, W, H;
        std::uint64_t Key;
    };
    void PaintPending() const;
    std::uint8_t* Row(int x, int y) const;

    // Made on first use: 4 MB that a run without text or without drawing never touches.
    mutable std::vector<std::uint8_t> _pixels;
    mutable std::vector<Pending> _pending;
    mutable std::vector<std::uint8_t> _scratch;
    Painter _painter;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
    mutable int _dirtyMin = kSize, _dirtyMax = 0;
    std::uint64_t _version = 1;
    std::uint32_t _generation = 1;
};

}  // namespace cubeisles
