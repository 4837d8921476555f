// Text drawn by GL ES 3 in a hidden window before and after its font's atlas grows: the grown atlas is
// a new texture of the new height, and the text, laid out again, looks as it did.
// Needs a display (run under xvfb-run); skipped without.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "support/ChildProcess.h"
#include "support/UiPicture.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;

int WhitePixels(const Image& img, const UiRect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.YMin); y < static_cast<int>(r.YMax); ++y)
        for (int x = static_cast<int>(r.XMin); x < static_cast<int>(r.XMax); ++x)
            n += IsWhite(PixelAt(img, {static_cast<float>(x), static_cast<float>(y)})) ? 1 : 0;
    return n;
}

/// Pixels of `r` whose colour differs between the two pictures by more than a rounding.
int ChangedPixels(const Image& a, const Image& b, const UiRect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.YMin); y < static_cast<int>(r.YMax); ++y)
        for (int x = static_cast<int>(r.XMin); x < static_cast<int>(r.XMax); ++x) {
            const Rgba8 p = PixelAt(a, {static_cast<float>(x), static_cast<float>(y)});
            const Rgba8 q = PixelAt(b, {static_cast<float>(x), static_cast<float>(y)});
            n += std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8 ? 1 : 0;
        }
    return n;
}

std::string DrawAcrossTheGrowth(int& exitCode) {
    Engine::Reset();
    DesktopWindow window;
    WindowSettings settings;
    settings.Width = 540;
    settings.Height = 960;
    settings.Hidden = true;
    settings.VSync = false;
    auto backend = window.Open(settings) ? GlRenderBackend::Create() : nullptr;
    UiFont* font = UiFont::Default();
    if (!backend || !font) {
        exitCode = kSkip;
        return backend ? "no UI font installed" : "no GL ES 3 window";
    }
    Renderer::Instance().SetBackend(std::move(backend));
    Canvas* canvas = Ui::CreateCanvas("Ui");
    UiImage* back = Ui::CreateImage("Back", canvas->Node(), Color{0, 0, 0, 1}, {100, 100});
    back->GetGameObject()->GetComponent<RectNode>()->Stretch();
    UiText* text = Ui::CreateText("Text", canvas->Node(), "WIDE 123", 160, Color{1, 1, 1, 1});
    RectNode* node = text->GetGameObject()->GetComponent<RectNode>();
    node->SetSize({1000, 300});

    Image first, img;
    Engine::Loop().RunFrames(2);
    if (!Renderer::Instance().ReadScreen(first)) {
        exitCode = 1;
        return "could not read the screen";
    }
    const UiRect where = node->ScreenRect();
    const int before = WhitePixels(first, where);
    const int height = font->Atlas().Height();

    // Cells of every size for many glyphs, until the atlas is full and grows.
    bool grown = false;
    for (char32_t c = U'!'; c <= U'~' && !grown; ++c)
        for (int size = 32; size <= 128 && !grown; size += 4)
            grown = font->Glyph(font->GlyphIndex(c), size) == nullptr;
    Engine::Loop().RunFrames(2);
    Renderer::Instance().ReadScreen(img);
    img.SavePng("/tmp/cubeisles_glyph_atlas_grown_gl.png");
    const int changed = ChangedPixels(first, img, where);

    std::string failures;
    if (before < 2000) failures += "the text did not show before: " + std::to_string(before) + " pixels\n";
    if (!grown || font->Atlas().Height() <= height) failures += "the atlas did not grow\n";
    // Laid out again in the grown atlas, each cell sampled at the same place within itself: the same
    // picture.
    if (changed > before / 100)
        failures += std::to_string(changed) + " pixels of the text changed with the growth\n";
    Engine::Reset();
    Renderer::Instance().SetBackend(nullptr);
    exitCode = failures.empty() ? 0 : 1;
    return failures;
}

TEST(GlyphAtlasGlTest, TextLooksTheSameAfterItsAtlasGrew) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([](int& code) { return DrawAcrossTheGrowth(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
