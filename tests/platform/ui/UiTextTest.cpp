// Text: natural size, lines, wrapping, shrink-to-fit and the passes of its look.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/UiFont.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

class UiTextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (!UiFont::Default()) GTEST_SKIP() << "no UI font installed";
        canvas = Ui::CreateCanvas("Ui");
    }
    /// Screen bounds of every glyph quad of the last list.
    static UiRect QuadBounds(const UiDrawList& list) {
        UiRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const UiVertex& v : list.Vertices) {
            r.XMin = std::min(r.XMin, v.X);
            r.YMin = std::min(r.YMin, v.Y);
            r.XMax = std::max(r.XMax, v.X);
            r.YMax = std::max(r.YMax, v.Y);
        }
        return r;
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiTextTest, NaturalSizeFollowsTheTextAndItsSize) {
    UiText* text = Ui::CreateText("Count", canvas->Node(), "9", 60, Color{1, 1, 1, 1});
    const Vector2 one = text->PreferredSize();
    text->SetText("999");
    const Vector2 three = text->PreferredSize();
    EXPECT_NEAR(three.x, 3 * one.x, 0.5f);
    EXPECT_FLOAT_EQ(three.y, one.y);
    text->SetFontSize(120);
    EXPECT_NEAR(text->PreferredSize().x, 2 * three.x, 0.5f);

    text->SetText("LINE ONE\nLINE TWO");
    const UiFont& font = *UiFont::Default();
    EXPECT_NEAR(text->PreferredSize().y, (font.Ascent() - font.Descent() + font.LineHeight()) * 120, 0.5f);
    text->SetText("");
    EXPECT_EQ(text->PreferredSize(), (Vector2{0, 0}));
}

TEST_F(UiTextTest, WrapsAtSpacesToTheRectangleWidth) {
    UiText* text = Ui::CreateText("Body", canvas->Node(), "", 48, Color{0, 0, 0, 1});
    NodeOf(text)->SetSize({400, 600});
    text->SetWrap(true);
    text->SetText("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    UiRenderer::Instance().BuildDrawList();
    EXPECT_GT(text->LineCount(), 2);
    const UiRect glyphs = QuadBounds(UiRenderer::Instance().LastList());
    // Each line fits the width; the cells' padding may reach a little past it.
    EXPECT_LE(glyphs.Width(), 400 + 48 * 0.5f);
}

TEST_F(UiTextTest, BestFitShrinksTextIntoItsRectangle) {
    UiText* text = Ui::CreateText("Title", canvas->Node(), "LEVEL 128 COMPLETED", 120, Color{1, 1, 1, 1});
    RectNode* node = NodeOf(text);
    const float natural = text->PreferredSize().x;
    node->SetSize({natural / 2, 200});
    text->SetBestFit(true);
    UiRenderer::Instance().BuildDrawList();
    const UiRect glyphs = QuadBounds(UiRenderer::Instance().LastList());
    EXPECT_LT(glyphs.Width(), natural / 2 + 60);
    EXPECT_GT(glyphs.Width(), natural / 2 - 60);
}

TEST_F(UiTextTest, OverWorldStyleDrawsShadowOutlineAndFillInThatOrder) {
    UiText* text = Ui::CreateText("Title", canvas->Node(), "AB", 100, Color{1, 1, 1, 1});
    UiStyle::OverWorld(*text);
    const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
    ASSERT_EQ(list.QuadCount(), 6u);  // two glyphs, three passes
    EXPECT_EQ(list.Commands.size(), 1u);
    EXPECT_LT(list.Vertices[0].Edge, 0.5f);  // the shadow: grown and soft
    EXPECT_GT(list.Vertices[0].Softness, 0.0f);
    EXPECT_LT(list.Vertices[2 * 4].Edge, 0.5f);  // the outline: grown, crisp
    EXPECT_EQ(list.Vertices[2 * 4].Softness, 0.0f);
    EXPECT_FLOAT_EQ(list.Vertices[4 * 4].Edge, 0.5f);  // the fill
    EXPECT_EQ(list.Vertices[4 * 4].R, 255);
}

// Each pass's quad is cut in from its cell to what its threshold can reach; a cut too deep loses
// the edge of a glyph, its outline or its shadow. Read from the atlas itself: every texel bright
// enough to show in a pass (above its threshold, less the widest ramp the shader can give it) must
// lie inside that pass's quad, a texel clear of its edge (bilinear filtering reads one texel round).
TEST_F(UiTextTest, EveryPassCoversAllItCanShowAndAFillLeavesThePaddingOut) {
    struct Case {
        const char* Text;
        float Size, Outline, ShadowSoftness, Scale;
    };
    const Case cases[] = {
        {"W", 100, 0, 0, 1},      // fill alone
        {"g", 100, 7, 8, 1},      // the look over the world
        {"A", 22, 2, 2, 1},       // a small size: the least padding
        {"O", 100, 7, 8, 0.3f},   // shrunk by an animation: wider ramps in cell pixels
        {"M", 60, 20, 25, 1.7f},  // thick outline, very soft shadow, grown
    };
    UiFont* font = UiFont::Default();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        UiText* text = Ui::CreateText("Glyph", canvas->Node(), c.Text, c.Size, Color{1, 1, 1, 1});
        if (c.Outline > 0) text->SetOutline(Color{0, 0, 0, 1}, c.Outline);
        if (c.ShadowSoftness > 0) text->SetShadow(Color{0, 0, 0, 0.5f}, {0, -6}, c.ShadowSoftness);
        NodeOf(text)->SetScale(c.Scale);
        const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
        ASSERT_GE(list.QuadCount(), 1u);

        const AtlasGlyph* cell = font->Glyph(font->GlyphIndex(static_cast<unsigned char>(c.Text[0])),
                                             UiFont::CellPixelSize(c.Size));
        ASSERT_TRUE(cell && !cell->Empty);
        const std::uint8_t* pixels = font->Atlas().Pixels();
        const float n = static_cast<float>(font->Atlas().Width()),
                    m = static_cast<float>(font->Atlas().Height());
        const int x0 = static_cast<int>(std::lround(cell->Uv.XMin * n)),
                  x1 = static_cast<int>(std::lround(cell->Uv.XMax * n));
        const int y0 = static_cast<int>(std::lround(cell->Uv.YMin * m)),
                  y1 = static_cast<int>(std::lround(cell->Uv.YMax * m));
        // The shader's anti-aliasing ramp: 0.6 of the field's change across a screen pixel, both
        // ways (fwidth), where the field falls one step per cell pixel, a little more between 8-bit
        // texels.
        const float step = cell->DistancePerEm / static_cast<float>(cell->PixelSize);
        const float ramp = step * static_cast<float>(cell->PixelSize) / (c.Size * c.Scale);
        for (std::uint32_t q = 0; q < list.QuadCount(); ++q) {
            const UiVertex* v = &list.Vertices[q * 4];
            float u0 = 1e9f, u1 = -1e9f, w0 = 1e9f, w1 = -1e9f;
            for (int i = 0; i < 4; ++i) {
                u0 = std::min(u0, v[i].U * n), u1 = std::max(u1, v[i].U * n);
                w0 = std::min(w0, v[i].V * m), w1 = std::max(w1, v[i].V * m);
            }
            const float threshold = (v->Edge - std::max(v->Softness, ramp)) * 255.0f;
            int outside = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    if (pixels[static_cast<std::size_t>(y) * font->Atlas().Width() + x] < threshold) continue;
                    const float cx = x + 0.5f, cy = y + 0.5f;
                    if (cx < u0 + 1 || cx > u1 - 1 || cy < w0 + 1 || cy > w1 - 1) ++outside;
                }
            EXPECT_EQ(outside, 0) << "pass " << q << " (edge " << v->Edge << ", softness " << v->Softness
                                  << ")";
        }
        // The fill is the last pass; at full size it leaves most of the padding out.
        if (c.Scale >= 1 && c.Size >= 60) {
            const UiVertex* fill = &list.Vertices[(list.QuadCount() - 1) * 4];
            const float width = std::fabs(fill[1].U - fill[0].U) * n;
            EXPECT_LT(width, 0.85f * static_cast<float>(x1 - x0));
        }
        text->GetGameObject()->SetActive(false);
    }
}

TEST_F(UiTextTest, MalformedUtf8DrawsWithoutReadingPastTheText) {
    UiText* text = Ui::CreateText("Odd", canvas->Node(), "", 48, Color{1, 1, 1, 1});
    for (const char* s : {"\xE2\x82", "A\xC3", "\xFF\xFEZ", "caf\xC3\xA9 \xE2\x9C\x93"}) {
        text->SetText(s);
        UiRenderer::Instance().BuildDrawList();
        EXPECT_GE(text->LineCount(), 1) << s;
    }
}

TEST_F(UiTextTest, CachedLayoutFollowsTheNodeWhenItMoves) {
    UiText* text = Ui::CreateText("Static", canvas->Node(), "STAY", 64, Color{1, 1, 1, 1});
    Frames(1);
    const UiDrawList& first = UiRenderer::Instance().LastList();
    const float x0 = first.Vertices[0].X;
    Frames(3);
    EXPECT_FLOAT_EQ(UiRenderer::Instance().LastList().Vertices[0].X, x0);
    NodeOf(text)->SetPosition({100, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(UiRenderer::Instance().LastList().Vertices[0].X, x0 + 100);
}

}  // namespace
}  // namespace cubeisles::test
