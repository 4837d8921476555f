#pragma once
// The single-channel texture that holds a font's distance-field glyphs, packed in shelves. It lives in
// memory, as far down as its shelves reach; a backend uploads the rows that changed since it last looked.
// When it is full it starts over (a new generation), and text lays its glyphs out again. A cell can be
// reserved before it is painted: its pixels are made the first time anyone reads them, so that a run that
// never draws (the null renderer) lays text out without rasterising a single glyph.

#include <cstdint>
#include <functional>
#include <vector>

namespace cubeisles {

class GlyphAtlas {
public:
    /// Wide rows, and half as many of them to begin with: the shelves of a whole session's text in a
    /// 540 x 960 window fill some 400 rows, and a texture of 2048 x 2048 would hold four times what it
    /// needs on the GPU (on a software rasterizer, in main memory). Larger screens draw larger glyphs;
    /// when the rows run out, the atlas grows once to its full height.
    static constexpr int kWidth = 2048;
    static constexpr int kFirstHeight = 1024;
    static constexpr int kMaxHeight = 2048;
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
    /// Clears and doubles the height, when it is below kMaxHeight; false (nothing changed) otherwise.
    bool Grow();

    int Width() const { return kWidth; }
    int Height() const { return _height; }
    /// Every reserved cell painted: StoredRows() rows of Width() bytes (null when none); the rows below
    /// are empty.
    const std::uint8_t* Pixels() const;
    /// Rows held in memory once Pixels() or TakeDirtyRows() has painted what is pending: every row a cell
    /// reaches, and the empty row under it.
    int StoredRows() const { return static_cast<int>(_pixels.size() / kWidth); }
    /// Changes with every write or reservation.
    std::uint64_t Version() const { return _version; }
    /// Changes with every Clear: glyph cells of an older generation are gone.
    std::uint32_t Generation() const { return _generation; }
    /// Rows written since the backend last took them (empty when yMax <= yMin), their cells painted, all
    /// within StoredRows(). One backend takes them; a backend that makes its texture anew uploads every
    /// stored row instead.
    void TakeDirtyRows(int& yMin, int& yMax) const;
    /// Cells reserved and not painted yet.
    std::size_t PendingCells() const { return _pending.size(); }

private:
    struct Pending {
        int X, Y, W, H;
        std::uint64_t Key;
    };
    void PaintPending() const;
    void HoldRows(int rows) const;
    std::uint8_t* Row(int x, int y) const;

    // Grows with the shelves, so the picture costs only the rows text has used; a run without text or
    // without drawing never makes it.
    mutable std::vector<std::uint8_t> _pixels;
    mutable std::vector<Pending> _pending;
    mutable std::vector<std::uint8_t> _scratch;
    Painter _painter;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
    int _height = kFirstHeight;
    mutable int _dirtyMin = kMaxHeight, _dirtyMax = 0;
    std::uint64_t _version = 1;
    std::uint32_t _generation = 1;
};

}  // namespace cubeisles
