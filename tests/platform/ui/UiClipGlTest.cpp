// The pager's viewport and a live preview drawn by GL ES 3 in a hidden window, world and UI in one
// context: a wide strip on page 1 shows only inside the viewport (the scissor cuts it at the edge),
// page 2's tile beside the viewport shows nowhere, and an image fed by a preview camera shows the green
// ball the camera sees, with the card behind it where the picture is clear. The picture goes to /tmp
// for a person to look at. Needs a display (run under xvfb-run); skipped without.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/DemoScene.h"
#include "app/UiDemo.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "support/ChildProcess.h"
#include "support/UiPicture.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;
constexpr const char* kPicture = "/tmp/cubeisles_ui_clip_gl.png";
constexpr const char* kDemoPicture = "/tmp/cubeisles_ui_demo_pager_gl.png";
constexpr const char* kDemoPage2Picture = "/tmp/cubeisles_ui_demo_pager2_gl.png";

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

bool IsGreen(Rgba8 p) {
    return p.g > p.r + 80 && p.g > p.b + 80;
}
bool IsBlue(Rgba8 p) {
    return p.b > p.r + 80 && p.b > p.g + 40;
}

/// Opens a hidden 540 x 960 window with the GL renderer; false when there is none.
bool OpenGlWindow(DesktopWindow& window) {
    Engine::Reset();
    WindowSettings settings;
    settings.Width = 540;
    settings.Height = 960;
    settings.Hidden = true;
    settings.VSync = false;
    auto backend = window.Open(settings) ? GlRenderBackend::Create() : nullptr;
    if (!backend) return false;
    Renderer::Instance().SetBackend(std::move(backend));
    return true;
}

/// Pixels of a screen rectangle that pass `test`.
template <class Test>
int CountPixels(const Image& img, const UiRect& r, Test test) {
    int n = 0;
    for (int y = static_cast<int>(r.YMin); y < static_cast<int>(r.YMax); ++y)
        for (int x = static_cast<int>(r.XMin); x < static_cast<int>(r.XMax); ++x)
            n += test(PixelAt(img, {static_cast<float>(x), static_cast<float>(y)}));
    return n;
}

std::string DrawAndCheck(int& exitCode) {
    DesktopWindow window;
    if (!OpenGlWindow(window)) {
        exitCode = kSkip;
        return "no GL ES 3 window";
    }
    Renderer& renderer = Renderer::Instance();

    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + "\n"; };

    Canvas* canvas = Ui::CreateCanvas("Ui");
    // The pager, its page 1 strip sticking out of both sides, page 2's tile just right of it.
    PagedScrollView* pager = Ui::CreatePager("Pager", canvas->Node(), {600, 300}, 2);
    NodeOf(pager)->SetAnchor({0.5f, 0.65f});
    UiImage* strip = Ui::CreateImage("Strip", Ui::PagerPage(*pager, 0), Color{1, 0, 1, 1}, {1000, 160});
    (void)strip;
    UiImage* next = Ui::CreateImage("Next", Ui::PagerPage(*pager, 1), Color{0, 0.2f, 1, 1}, {120, 160});
    NodeOf(next)->SetPosition({-220, 0});

    // The preview: a white card, and over it the picture of a green ball far below the stage.
    UiImage* card = Ui::CreateImage("Card", canvas->Node(), Color{1, 1, 1, 1}, {420, 420});
    NodeOf(card)->SetAnchor({0.5f, 0.25f});
    UiImage* picture = Ui::CreateImage("Picture", NodeOf(card), Color{1, 1, 1, 1}, {400, 400});
    Material green;
    green.Albedo = Color{0, 1, 0, 1};
    green.Emission = 1;
    green.Gloss = 0;
    GameObject* ball = GameObject::Create("Ball");
    ball->SetPosition({0, -400, 0});
    ball->AddComponent<SphereRenderer>(renderer.CreateMaterial(green))->SetSize({2, 2, 2});
    GameObject* eye = GameObject::Create("Eye");
    eye->SetPosition({0, -400, -6});
    auto* camera = eye->AddComponent<PreviewCamera>();
    camera->SetTextureSize(256, 256);
    camera->SetClipPlanes(1, 12);
    camera->SetTargetImage(picture);

    Engine::Loop().RunFrames(3);
    if (std::string(UiRenderer::Instance().ActiveBackend().Name()) != "gles3")
        fail("the UI did not draw with GL");
    Image img;
    if (!renderer.ReadScreen(img)) {
        exitCode = 1;
        return "could not read the screen";
    }
    img.SavePng(kPicture);

    const UiRect view = NodeOf(pager)->ScreenRect();
    const float y = (view.YMin + view.YMax) / 2;
    const struct {
        const char* Where;
        float X;
        bool Magenta;
    } probes[] = {
        {"inside the viewport", (view.XMin + view.XMax) / 2, true},
        {"just inside the left edge", view.XMin + 2, true},
        {"just outside the left edge", view.XMin - 3, false},
        {"just inside the right edge", view.XMax - 2, true},
        {"just outside the right edge", view.XMax + 3, false},
        {"well outside", view.XMax + 40, false},
    };
    for (const auto& p : probes) {
        const Rgba8 c = PixelAt(img, {p.X, y});
        if (IsMagenta(c) != p.Magenta) fail(std::string("the strip ") + p.Where + ": " + Describe(c));
        if (IsBlue(c)) fail(std::string("page 2's tile shows ") + p.Where + ": " + Describe(c));
    }

    const UiRect shown = NodeOf(picture)->ScreenRect();
    const Rgba8 middle = PixelAt(img, {(shown.XMin + shown.XMax) / 2, (shown.YMin + shown.YMax) / 2});
    if (!IsGreen(middle)) fail("the preview does not show the green ball: " + Describe(middle));
    const Rgba8 corner = PixelAt(img, {shown.XMin + 6, shown.YMax - 6});
    if (!IsWhite(corner)) fail("the clear part of the preview hides the card: " + Describe(corner));

    // Switched off, the camera draws no more: the picture keeps its last frame.
    camera->SetEnabled(false);
    const int drawn = camera->RenderCount();
    Engine::Loop().RunFrames(2);
    if (camera->RenderCount() != drawn) fail("a switched-off preview camera still draws");

    Engine::Reset();
    renderer.SetBackend(nullptr);
    exitCode = failures.empty() ? 0 : 1;
    return failures;
}

/// The demonstration's world and UI: the pager of ball tiles and the turning ball's preview, then the
/// pager dragged to its second page.
std::string DrawDemo(int& exitCode) {
    DesktopWindow window;
    if (!OpenGlWindow(window)) {
        exitCode = kSkip;
        return "no GL ES 3 window";
    }
    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + "\n"; };
    DemoScene::Build(false);
    UiDemo demo = AddUiDemo();
    Engine::Loop().RunFrames(40);
    Image first, later;
    if (!Renderer::Instance().ReadScreen(first)) {
        exitCode = 1;
        return "could not read the screen";
    }
    first.SavePng(kDemoPicture);
    const UiRect firstTileBefore = NodeOf(demo.FirstTile)->ScreenRect();
    const UiRect preview = NodeOf(demo.Preview)->ScreenRect();
    const auto pink = [](Rgba8 p) { return p.r > p.g + 90 && p.r > p.b + 40; };
    if (CountPixels(first, preview, pink) < preview.Width() * preview.Height() / 20)
        fail("the preview does not show the pink ball");
    Engine::Loop().RunFrames(20);
    Renderer::Instance().ReadScreen(later);
    int changed = 0;
    for (int y = static_cast<int>(preview.YMin); y < static_cast<int>(preview.YMax); ++y)
        for (int x = static_cast<int>(preview.XMin); x < static_cast<int>(preview.XMax); ++x) {
            const Vector2 p{static_cast<float>(x), static_cast<float>(y)};
            changed += PixelAt(first, p).g != PixelAt(later, p).g;
        }
    if (changed < 50)
        fail("the preview's ball does not turn: " + std::to_string(changed) + " pixels changed");

    // A drag to the left across the pager: page 2's tiles (blue, violet, yellow balls) come in.
    const UiRect view = NodeOf(demo.Pager)->ScreenRect();
    const Vector2 from{view.XMax - 40, (view.YMin + view.YMax) / 2};
    UiInput::PointerDown(from);
    for (int i = 1; i <= 6; ++i) {
        UiInput::PointerDrag(from - Vector2{30.0f * i, 0});
        Engine::Loop().RunFrames(1);
    }
    UiInput::PointerUp(from - Vector2{180, 0});
    Engine::Loop().RunFrames(30);
    if (demo.Pager->CurrentPage() != 1) fail("the drag did not turn the pager to page 2");
    Image second;
    Renderer::Instance().ReadScreen(second);
    second.SavePng(kDemoPage2Picture);
    // The ball of page 1's first tile (red) before, of page 2's first tile (blue) after, each in the
    // middle of its tile where no cube of the island shows through.
    const auto ballOf = [&](int page, const std::string& tile) {
        GameObject* t = Ui::PagerPage(*demo.Pager, page)->GetGameObject()->FindChild(tile);
        return t->FindChild("Ball")->GetComponent<RectNode>();
    };
    const auto middleOf = [](const UiRect& r) {
        const Vector2 c = r.Center(), h = r.Size() * 0.2f;
        return UiRect{c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
    };
    const UiRect blueBall = middleOf(ballOf(1, "Tile4")->ScreenRect());
    const auto blue = [](Rgba8 p) { return p.b > p.r + 80 && p.b > p.g + 20; };
    const auto red = [](Rgba8 p) { return p.r > p.g + 90 && p.r > p.b + 60; };
    if (CountPixels(second, blueBall, blue) < blueBall.Width() * blueBall.Height() * 0.8f)
        fail("page 2's blue ball does not show");
    const UiRect redBall = middleOf(firstTileBefore);
    if (CountPixels(first, redBall, red) < redBall.Width() * redBall.Height() * 0.5f)
        fail("page 1's red ball did not show before the drag");
    const UiRect gone = NodeOf(demo.FirstTile)->ScreenRect().Intersect(view);
    if (gone.Width() > 0 && gone.Height() > 0) fail("page 1's first tile is still in the viewport");

    Engine::Reset();
    Renderer::Instance().SetBackend(nullptr);
    exitCode = failures.empty() ? 0 : 1;
    return failures;
}

TEST(UiClipGlTest, TheDemonstrationShowsItsPagerAndALivePreviewOverTheWorld) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([](int& code) { return DrawDemo(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

TEST(UiClipGlTest, ThePagerClipsAtItsViewportAndThePreviewShowsWhatItsCameraSees) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([](int& code) { return DrawAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
