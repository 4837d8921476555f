#pragma once
// The single-channel texture that holds a font's distance-field glyphs, packed in shelves. It lives in
// memory; a backend uploads the rows that changed since it last looked. When it is full it starts
// over (a new generation), and text lays its glyphs out again.

#include <cstdint>
#include <vector>

namespace cubeisles {

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    GlyphAtlas();

    /// Room for a w x h cell; false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    /// Copies a cell into the atlas and marks its rows for upload.
    void Write(int x, int y, int w, int h, const std::uint8_t* pixels);
    /// Forgets every glyph (the next generation starts empty).
    void Clear();

    int Width() const { return kSize; }
    int Height() const { return kSize; }
    const std::uint8_t* Pixels() const { return _pixels.data(); }
    /// Changes with every write.
    std::uint64_t Version() const { return _version; }
    /// Changes with every Clear: glyph cells of an older generation are gone.
    std::uint32_t Generation() const { return _generation; }
    /// Rows written since the backend last took them (empty when yMax <= yMin). One backend takes
    /// them; a backend that makes its texture anew uploads everything instead.
    void TakeDirtyRows(int& yMin, int& yMax) const;

private:
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
    mutable int _dirtyMin = kSize, _dirtyMax = 0;
    std::uint64_t _version = 1;
    std::uint32_t _generation = 1;
};

}  // namespace cubeisles
