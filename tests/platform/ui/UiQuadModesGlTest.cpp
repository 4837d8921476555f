// Every kind of UI quad drawn by GL ES 3 in one frame, mixed in one batch the way screens mix them: a
// rounded rectangle, a ring, a triangle, a sprite in a rounded frame, a nine-slice sprite and outlined
// text over a dark backdrop. The backend shades each kind with a program made for it, so a kind that
// a program leaves out, or that is drawn with another's program, shows here as a wrong colour. Needs
// a display (run under xvfb-run); skipped without. The picture goes to /tmp for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiText.h"
#include "support/ChildProcess.h"
#include "support/UiPicture.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;
constexpr const char* kPicture = "/tmp/cubeisles_ui_quad_modes_gl.png";

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

std::shared_ptr<Sprite> Solid(Rgba8 c) {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.Set(x, y, c);
    return Sprite::FromImage(std::move(img));
}

bool Near(Rgba8 p, Rgba8 want) {
    return std::abs(p.r - want.r) <= 12 && std::abs(p.g - want.g) <= 12 && std::abs(p.b - want.b) <= 12;
}

std::string DrawAndCheck(int& exitCode) {
    Engine::Reset();
    DesktopWindow window;
    WindowSettings settings;
    settings.Width = 540;
    settings.Height = 960;
    settings.Hidden = true;
    settings.VSync = false;
    auto backend = window.Open(settings) ? GlRenderBackend::Create() : nullptr;
    if (!backend) {
        exitCode = kSkip;
        return "no GL ES 3 window";
    }
    Renderer::Instance().SetBackend(std::move(backend));

    // Reference units are 1080 x 1920; the window shows them at half size.
    Canvas* canvas = Ui::CreateCanvas("Ui");
    NodeOf(Ui::CreateImage("Backdrop", canvas->Node(), Color{0.1f, 0.1f, 0.1f, 1}, {100, 100}))->Stretch();
    struct Part {
        const char* What;
        Vector2 At;     ///< reference units from the centre
        Vector2 Probe;  ///< where its colour is read, from its centre
        Rgba8 Expected;
    };
    const Rgba8 red{230, 40, 40, 255}, blue{40, 60, 230, 255}, green{40, 200, 80, 255},
        yellow{240, 210, 40, 255}, magenta{220, 40, 220, 255}, dark{25, 25, 25, 255};
    auto color = [](Rgba8 c) { return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; };
    const Color redC = color(red), blueC = color(blue), magentaC = color(magenta);
    const Part parts[] = {
        {"rounded rectangle", {-300, 500}, {0, 0}, red},
        {"triangle", {0, 500}, {-30, 0}, blue},
        {"sprite in a rounded frame", {300, 500}, {0, 0}, green},
        {"nine-slice sprite", {-300, 100}, {0, 0}, yellow},
        {"ring", {300, 100}, {0, 0}, dark},
        {"ring's rim", {300, 100}, {-92, 0}, magenta},
    };
    UiImage* rect = Ui::CreateImage("Rect", canvas->Node(), redC, {200, 200}, 30);
    NodeOf(rect)->SetPosition(parts[0].At);
    UiImage* triangle = Ui::CreateImage("Triangle", canvas->Node(), blueC, {200, 200});
    triangle->SetShape(ImageShape::Triangle);
    NodeOf(triangle)->SetPosition(parts[1].At);
    UiImage* framed = Ui::CreateImage("Framed", canvas->Node(), Color{1, 1, 1, 1}, {200, 200}, 30);
    framed->SetSprite(Solid(green));
    NodeOf(framed)->SetPosition(parts[2].At);
    UiImage* sliced = Ui::CreateImage("Sliced", canvas->Node(), Color{1, 1, 1, 1}, {240, 160});
    sliced->SetSprite(Solid(yellow));
    sliced->SetNineSlice({4, 4, 4, 4});
    NodeOf(sliced)->SetPosition(parts[3].At);
    UiImage* ring = Ui::CreateImage("Ring", canvas->Node(), magentaC, {200, 200}, 100);
    ring->SetBorder(16);
    NodeOf(ring)->SetPosition(parts[4].At);
    // Text last, over a part drawn earlier in the same batch.
    UiText* text = nullptr;
    if (UiFont::Default()) {
        text = Ui::CreateText("Label", canvas->Node(), "HI", 200, Color{1, 1, 1, 1});
        text->SetOutline(Color{0, 0, 0, 1}, 14);
        NodeOf(text)->SetSize({400, 260});
        NodeOf(text)->SetPosition({0, -300});
    }

    Engine::Loop().RunFrames(2);
    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + "\n"; };
    if (std::string(UiRenderer::Instance().ActiveBackend().Name()) != "gles3")
        fail("the UI did not draw with GL");
    Image img;
    if (!Renderer::Instance().ReadScreen(img)) {
        exitCode = 1;
        return "could not read the screen";
    }
    img.SavePng(kPicture);

    for (const Part& p : parts) {
        const Vector2 at{270 + (p.At.x + p.Probe.x) * 0.5f, 480 + (p.At.y + p.Probe.y) * 0.5f};
        const Rgba8 seen = PixelAt(img, at);
        if (!Near(seen, p.Expected))
            fail(std::string(p.What) + " shows " + Describe(seen) + " instead of " + Describe(p.Expected));
    }
    if (text) {
        // The text's box: white fill and black outline both show, over the dark backdrop.
        const UiRect box = NodeOf(text)->ScreenRect();
        int white = 0, black = 0;
        for (int y = static_cast<int>(box.YMin); y < static_cast<int>(box.YMax); ++y)
            for (int x = static_cast<int>(box.XMin); x < static_cast<int>(box.XMax); ++x) {
                const Rgba8 p = PixelAt(img, {static_cast<float>(x), static_cast<float>(y)});
                white += IsWhite(p);
                black += p.r < 8 && p.g < 8 && p.b < 8;
            }
        if (white < 1500) fail("the text's fill shows on " + std::to_string(white) + " pixels only");
        if (black < 500) fail("the text's outline shows on " + std::to_string(black) + " pixels only");
    }

    Engine::Reset();
    Renderer::Instance().SetBackend(nullptr);
    exitCode = failures.empty() ? 0 : 1;
    return failures;
}

TEST(UiQuadModesGlTest, EveryKindOfQuadShowsItsColourWhenTheyShareABatch) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([](int& code) { return DrawAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
