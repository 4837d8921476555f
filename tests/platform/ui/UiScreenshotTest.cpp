// The demonstration UI drawn by GL ES 3 into an offscreen framebuffer at two window sizes: the text is
// where its nodes are (white fill and dark outline), the buttons have their colours where they should,
// and a click changes the counter. Pictures go to /tmp for a person to look at.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/UiDemo.h"
#include "platform/core/Engine.h"
#include "platform/render/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OffscreenGlSurface.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiText.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;

struct PixelCounts {
    int total = 0, white = 0, dark = 0;
};

/// Pixels of a screen rectangle (origin bottom left) that are near white and that are dark.
PixelCounts Count(const Image& img, const UiRect& r) {
    PixelCounts c;
    for (int y = static_cast<int>(r.YMin); y < static_cast<int>(r.YMax); ++y)
        for (int x = static_cast<int>(r.XMin); x < static_cast<int>(r.XMax); ++x) {
            const Rgba8 p = img.At(x, img.Height() - 1 - y);
            ++c.total;
            if (p.r > 235 && p.g > 235 && p.b > 235) ++c.white;
            if (p.r + p.g + p.b < 3 * 90) ++c.dark;
        }
    return c;
}

Rgba8 At(const Image& img, Vector2 screen) {
    return img.At(static_cast<int>(screen.x), img.Height() - 1 - static_cast<int>(screen.y));
}

std::string Describe(Rgba8 p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

/// A stand-in for the world behind the UI: the sky's gradient and a block of bright cubes, so that the
/// pictures show the UI over something like the game.
void AddBackdrop() {
    Canvas* world = Ui::CreateCanvas("Backdrop", -100);
    UiImage* sky = Ui::CreateImage("Sky", world->Node(), Color::Hex(0x9EE3F7), {100, 100});
    sky->SetGradient(Color::Hex(0x8FDDF6), Color::Hex(0xFFF1D6));
    NodeOf(sky)->Stretch();
    const unsigned palette[] = {0xFF5B6E, 0xFF9F43, 0xFFD93D, 0x4CD787, 0x3FA7FF, 0x9B6BFF};
    RectNode* island = Ui::CreateNode("Island", world->Node());
    island->SetPosition({0, 40});
    island->SetRotation(-3);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col) {
            const Color c = Color::Hex(palette[(row * 5 + col * 3 + row * col) % 6]);
            UiImage* cube = Ui::CreateImage("Cube", island, c, {70, 70}, 8);
            cube->SetGradient(
                Color{std::min(1.0f, c.r * 1.1f), std::min(1.0f, c.g * 1.1f), std::min(1.0f, c.b * 1.1f)},
                Color{c.r * 0.85f, c.g * 0.85f, c.b * 0.85f});
            cube->SetBottomEdge(8, Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f});
            NodeOf(cube)->SetPosition({-280 + 80.0f * col, 200 - 80.0f * row});
        }
}

/// Everything GL, in the child process. Returns failures, one a line ("" when all is well).
std::string RenderAndCheck(int& exitCode) {
    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + "\n"; };
    const int sizes[2][2] = {{540, 960}, {720, 1560}};
    std::unique_ptr<OffscreenGlSurface> surface;
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const std::string tag = std::to_string(w) + "x" + std::to_string(h);
        Engine::Reset();
        std::string why;
        if (!surface)
            surface = OffscreenGlSurface::Create(w, h, &why);
        else
            surface->Resize(w, h);
        if (!surface) {
            exitCode = kSkip;
            return "no GL ES 3 surface: " + why;
        }
        Subscription clear = Engine::Loop().DrawStage.Subscribe([&] { surface->Clear(Color{0, 0, 0, 1}); });
        AddBackdrop();
        UiDemo demo = AddUiDemo();
        Engine::Loop().RunFrames(30);
        if (std::string(UiRenderer::Instance().ActiveBackend().Name()) != "gles3")
            fail(tag + ": the UI did not draw with GL");

        // Click the green button and let the counter count.
        const long long before = demo.Target();
        const Vector2 add = NodeOf(demo.AddButton)->ScreenPoint({0.5f, 0.5f});
        UiInput::PointerDown(add);
        Engine::Loop().RunFrames(3);
        const Image pressed = surface->ReadPixels();
        pressed.SavePng("/tmp/cubeisles_ui_" + tag + "_pressed.png");
        UiInput::PointerUp(add);
        Engine::Loop().RunFrames(40);
        if (demo.Target() < before + 10) fail(tag + ": the click did not add to the counter");
        if (demo.Shown() != demo.Target() && demo.Shown() + 3 < demo.Target())
            fail(tag + ": the counter did not count up to its target");

        const Image img = surface->ReadPixels();
        const std::string path = "/tmp/cubeisles_ui_" + tag + ".png";
        if (!img.SavePng(path)) fail(tag + ": could not save " + path);

        // Title: white fill and a dark outline where the title node is.
        const PixelCounts title = Count(img, NodeOf(demo.Title)->ScreenRect());
        if (title.white < title.total / 8)
            fail(tag + ": too little white text in the title: " + std::to_string(title.white));
        if (title.dark < title.total / 25)
            fail(tag + ": no dark outline round the title: " + std::to_string(title.dark));
        // Counter: its digits show in white.
        const PixelCounts count = Count(img, NodeOf(demo.Counter)->ScreenRect());
        if (count.white < count.total / 12) fail(tag + ": the counter's digits do not show");
        // Buttons: their face colours between the rim and the label.
        const Rgba8 green = At(img, NodeOf(demo.AddButton)->ScreenPoint({0.08f, 0.55f}));
        if (!(green.g > green.r + 70 && green.g > green.b + 50))
            fail(tag + ": the add button is not green: " + Describe(green));
        const Rgba8 magenta = At(img, NodeOf(demo.DoubleButton)->ScreenPoint({0.92f, 0.55f}));
        if (!(magenta.r > magenta.g + 60 && magenta.b > magenta.g + 60))
            fail(tag + ": the double button is not magenta: " + Describe(magenta));
        // The darker lip under the green face.
        const Rgba8 lip = At(img, NodeOf(demo.AddButton)->ScreenPoint({0.5f, 0.0f}) - Vector2{0, 6});
        if (!(lip.g < green.g - 30)) fail(tag + ": no darker edge under the add button: " + Describe(lip));
        // The pressed button is squashed and darker than at rest.
        const Rgba8 pressedGreen = At(pressed, NodeOf(demo.AddButton)->ScreenPoint({0.12f, 0.55f}));
        if (!(pressedGreen.g + 10 < green.g))
            fail(tag + ": the pressed button is not darker: " + Describe(pressedGreen));
        // Beside everything: the backdrop, untouched by the UI.
        const Rgba8 sky = At(img, {w * 0.04f, h * 0.55f});
        if (!(sky.b > 200 && sky.r < 230)) fail(tag + ": the backdrop is covered: " + Describe(sky));

        clear.Reset();
    }
    Engine::Reset();
    exitCode = failures.empty() ? 0 : 1;
    return failures;
}

TEST(UiScreenshotTest, DemoUiShowsItsTextAndButtonColoursAtTwoWindowSizes) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";

    const ChildResult child = RunInChild([](int& code) { return RenderAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
