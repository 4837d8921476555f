// Text: natural size, lines, wrapping, shrink-to-fit and the passes of its look.

#include <algorithm>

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
