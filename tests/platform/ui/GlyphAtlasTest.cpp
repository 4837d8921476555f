// Glyph cells are placed when text asks for them and painted when the atlas is first read: a painted
// cell holds its glyph's distance field where its texture coordinates say, nothing is painted twice or
// after the atlas started over, and the rows a backend uploads are painted before it takes them.

#include "platform/ui/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/UiFont.h"

namespace cubeisles::test {
namespace {

/// A pixel of the atlas; rows below those it holds are empty.
std::uint8_t At(const GlyphAtlas& atlas, int x, int y) {
    const std::uint8_t* pixels = atlas.Pixels();
    if (y >= atlas.StoredRows()) return 0;
    return pixels[static_cast<std::size_t>(y) * atlas.Width() + x];
}

TEST(GlyphAtlasTest, ReservedCellsArePaintedOnceWhenFirstReadAndNotAfterAClear) {
    GlyphAtlas atlas;
    std::vector<std::uint64_t> painted;
    atlas.SetPainter([&](std::uint64_t key, int w, int h, std::uint8_t* out) {
        painted.push_back(key);
        for (int i = 0; i < w * h; ++i) out[i] = static_cast<std::uint8_t>(key);
    });
    int ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(atlas.Allocate(3, 2, ax, ay));
    atlas.Reserve(ax, ay, 3, 2, 7);
    ASSERT_TRUE(atlas.Allocate(2, 4, bx, by));
    const std::uint64_t version = atlas.Version();
    atlas.Reserve(bx, by, 2, 4, 9);
    EXPECT_GT(atlas.Version(), version) << "a reservation is a change the backend must upload";
    EXPECT_EQ(atlas.PendingCells(), 2u);
    EXPECT_TRUE(painted.empty());

    EXPECT_EQ(At(atlas, ax, ay), 7);
    EXPECT_EQ(At(atlas, ax + 2, ay + 1), 7);
    EXPECT_EQ(At(atlas, ax + 3, ay), 0) << "the gap after a cell stays empty";
    EXPECT_EQ(At(atlas, bx + 1, by + 3), 9);
    EXPECT_EQ(At(atlas, bx, by + 4), 0);
    EXPECT_EQ(painted, (std::vector<std::uint64_t>{7, 9}));

    // A cell reserved after a read is painted by the backend's next take of the dirty rows.
    int yMin = 0, yMax = 0;
    atlas.TakeDirtyRows(yMin, yMax);
    int cx = 0, cy = 0;
    ASSERT_TRUE(atlas.Allocate(2, 2, cx, cy));
    atlas.Reserve(cx, cy, 2, 2, 11);
    atlas.TakeDirtyRows(yMin, yMax);
    EXPECT_LE(yMin, cy);
    EXPECT_GE(yMax, cy + 2);
    EXPECT_EQ(atlas.PendingCells(), 0u);
    EXPECT_EQ(At(atlas, cx + 1, cy + 1), 11);

    // A cell of a generation that is gone is never painted into the next one.
    int dx = 0, dy = 0;
    ASSERT_TRUE(atlas.Allocate(2, 2, dx, dy));
    atlas.Reserve(dx, dy, 2, 2, 13);
    atlas.Clear();
    EXPECT_EQ(atlas.PendingCells(), 0u);
    EXPECT_EQ(At(atlas, dx, dy), 0);
    EXPECT_EQ(At(atlas, ax, ay), 0);
    EXPECT_EQ(painted, (std::vector<std::uint64_t>{7, 9, 11}));
}

TEST(GlyphAtlasTest, TheAtlasHoldsOnlyTheRowsItsShelvesReach) {
    GlyphAtlas atlas;
    atlas.SetPainter([](std::uint64_t key, int w, int h, std::uint8_t* out) {
        for (int i = 0; i < w * h; ++i) out[i] = static_cast<std::uint8_t>(key);
    });
    EXPECT_EQ(atlas.Pixels(), nullptr) << "nothing reserved, nothing held";
    EXPECT_EQ(atlas.StoredRows(), 0);
    // One cell a shelf, three shelves of 100 rows: the cells and the empty row under the last one.
    int x = 0, y = 0;
    for (std::uint64_t key = 1; key <= 3; ++key) {
        ASSERT_TRUE(atlas.Allocate(atlas.Width() - 8, 99, x, y));
        atlas.Reserve(x, y, atlas.Width() - 8, 99, key);
    }
    EXPECT_EQ(y, 200);
    int yMin = 0, yMax = 0;
    atlas.TakeDirtyRows(yMin, yMax);
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(yMax, 300);
    EXPECT_GE(atlas.StoredRows(), yMax) << "every row handed to the backend is held";
    EXPECT_LT(atlas.StoredRows(), atlas.Height() / 2);
    EXPECT_EQ(At(atlas, 5, 250), 3);
    EXPECT_EQ(At(atlas, 5, 299), 0);
    // Starting over sends every held row again (emptied), and no more than those.
    atlas.Clear();
    atlas.TakeDirtyRows(yMin, yMax);
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(yMax, atlas.StoredRows());
    EXPECT_EQ(At(atlas, 5, 250), 0);
    // A shelf as far down as the atlas goes is held in full.
    for (int row = 0; row + 100 <= atlas.Height(); row += 100)
        ASSERT_TRUE(atlas.Allocate(atlas.Width() - 8, 99, x, y));
    atlas.Reserve(x, y, atlas.Width() - 8, 99, 5);
    atlas.TakeDirtyRows(yMin, yMax);
    EXPECT_LE(yMax, atlas.Height());
    EXPECT_GE(atlas.StoredRows(), yMax);
    EXPECT_EQ(At(atlas, 5, y + 98), 5);
    EXPECT_FALSE(atlas.Allocate(atlas.Width() - 8, 99, x, y)) << "full";
    // Full, it grows once to its whole height, a new generation that starts empty; then it cannot.
    const std::uint32_t generation = atlas.Generation();
    ASSERT_TRUE(atlas.Grow());
    EXPECT_EQ(atlas.Height(), GlyphAtlas::kMaxHeight);
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_EQ(At(atlas, 5, y + 98), 0);
    for (int row = 0; row + 100 <= atlas.Height(); row += 100)
        ASSERT_TRUE(atlas.Allocate(atlas.Width() - 8, 99, x, y));
    EXPECT_GT(y, GlyphAtlas::kFirstHeight);
    EXPECT_FALSE(atlas.Grow());
    EXPECT_EQ(atlas.Height(), GlyphAtlas::kMaxHeight);
}

TEST(GlyphAtlasTest, AFontsCellsHoldTheirGlyphWhereTheirCoordinatesSay) {
    const UiFont* shared = UiFont::Default();
    if (!shared) GTEST_SKIP() << "no UI font installed";
    auto font = UiFont::Load(shared->Path());  // an atlas of its own, empty
    ASSERT_NE(font, nullptr);
    struct Case {
        char32_t Codepoint;
        int PixelSize;
    };
    const Case cases[] = {{U'A', 32}, {U'g', 20}, {U'W', 64}, {U'1', 8}, {U'A', 33}};
    std::vector<const AtlasGlyph*> cells;
    for (const Case& c : cases) {
        const AtlasGlyph* cell = font->Glyph(font->GlyphIndex(c.Codepoint), c.PixelSize);
        ASSERT_NE(cell, nullptr);
        ASSERT_FALSE(cell->Empty);
        cells.push_back(cell);
    }
    const AtlasGlyph* space = font->Glyph(font->GlyphIndex(U' '), 32);
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(space->Empty);
    EXPECT_EQ(font->Atlas().PendingCells(), std::size(cases)) << "placed, not painted yet";

    const GlyphAtlas& atlas = font->Atlas();
    ASSERT_NE(atlas.Pixels(), nullptr);
    const float width = static_cast<float>(atlas.Width()), height = static_cast<float>(atlas.Height());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const int x0 = static_cast<int>(cells[i]->Uv.XMin * width + 0.5f);
        const int y0 = static_cast<int>(cells[i]->Uv.YMin * height + 0.5f);
        const int x1 = static_cast<int>(cells[i]->Uv.XMax * width + 0.5f);
        const int y1 = static_cast<int>(cells[i]->Uv.YMax * height + 0.5f);
        ASSERT_LT(y1, atlas.StoredRows()) << "the row under the cell is held";
        // Inside the glyph somewhere; its padded border wholly outside; the gap beyond untouched.
        int inside = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) inside += At(atlas, x, y) >= 128 ? 1 : 0;
        EXPECT_GT(inside, 0);
        for (int x = x0; x < x1; ++x) {
            EXPECT_LT(At(atlas, x, y0), 128);
            EXPECT_LT(At(atlas, x, y1 - 1), 128);
        }
        for (int y = y0; y < y1; ++y) {
            EXPECT_LT(At(atlas, x0, y), 128);
            EXPECT_LT(At(atlas, x1 - 1, y), 128);
            EXPECT_EQ(At(atlas, x1, y), 0);
        }
    }
    EXPECT_EQ(atlas.PendingCells(), 0u);
}

TEST(GlyphAtlasTest, AFullFontAtlasGrowsOnceAndItsTextAsksAgain) {
    const UiFont* shared = UiFont::Default();
    if (!shared) GTEST_SKIP() << "no UI font installed";
    auto font = UiFont::Load(shared->Path());
    ASSERT_NE(font, nullptr);
    const int glyph = font->GlyphIndex(U'W');
    // Every size from 6 to 128 pixels, over and over in new glyphs, until a request finds it full.
    const std::uint32_t generation = font->Atlas().Generation();
    int requests = 0;
    bool refused = false;
    for (char32_t c = U'A'; c <= U'z' && !refused; ++c)
        for (int size = 32; size <= 128 && !refused; size += 4, ++requests)
            refused = font->Glyph(font->GlyphIndex(c), size) == nullptr;
    ASSERT_TRUE(refused) << requests << " cells fitted";
    EXPECT_EQ(font->Atlas().Height(), GlyphAtlas::kMaxHeight);
    EXPECT_NE(font->Atlas().Generation(), generation);
    const AtlasGlyph* again = font->Glyph(glyph, 128);
    ASSERT_NE(again, nullptr) << "the grown atlas takes the text's cells again";
    EXPECT_LT(again->Uv.YMax, 1.0f);
}

}  // namespace
}  // namespace cubeisles::test
