// The pager's viewport and a live preview drawn by GL ES 3 in a hidden window, world and UI in one
// context: a wide strip on page 1 shows only inside the viewport (the scissor cuts it at the edge),
// page 2's tile beside the viewport shows nowhere, and an image fed by a preview camera shows the green
// ball the camera sees, with the card behind it where the picture is clear. The picture goes to /tmp
// for a person to look at. Needs a display (run under xvfb-run); skipped without.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRenderer.h"
#include "support/ChildProcess.h"
#include "support/UiPicture.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;
constexpr const char* kPicture = "/tmp/cubeisles_ui_clip_gl.png";

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

bool IsGreen(Rgba8 p) {
    return p.g > p.r + 80 && p.g > p.b + 80;
}
bool IsBlue(Rgba8 p) {
    return p.b > p.r + 80 && p.b > p.g + 40;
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
    Renderer& renderer = Renderer::Instance();
    renderer.SetBackend(std::move(backend));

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
