// Textures on the GL renderer: a sphere wears its texture the right way round (west on the left as the
// camera sees its front, north at the top), a sphere without one keeps its plain colour, and a texture
// survives the backend being replaced. Drawn unlit into a transparent render texture, so every pixel of
// a ball is a texel and the background stays clear. The drawing runs in a child process that leaves with
// _exit, so the GL driver's one-time allocations never reach the leak checker of this process. Needs a
// display (run under xvfb-run); skipped without.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"

namespace cubeisles {
namespace {

constexpr int kSize = 256;
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kGrey{128, 128, 128, 255}, kPlain{32, 160, 224, 255};

/// Front quarters in four colours: the front of a ball (seen from -Z) runs from u = 0 on its left limb
/// to u = 0.5 on its right, with the north pole on the top row; the back half is grey.
Image Quarters() {
    Image img(64, 32);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const bool north = y < img.Height() / 2;
            const int quarter = x * 4 / img.Width();
            img.Set(x, y,
                    quarter == 0   ? (north ? kRed : kBlue)
                    : quarter == 1 ? (north ? kGreen : kYellow)
                                   : kGrey);
        }
    return img;
}

std::string PicturePath(const std::string& name) {
    return (std::filesystem::path(::testing::TempDir()) /
            ("textured_sphere_" + name + "_" + std::to_string(getpid()) + ".png"))
        .string();
}

/// Draws the two balls, then again after the backend is replaced; returns 0 when both pictures were
/// written.
int DrawBalls(const std::string& first, const std::string& second) {
    Engine::Reset();
    DesktopWindow window;
    WindowSettings settings;
    settings.Width = 64;
    settings.Height = 64;
    settings.Hidden = true;
    settings.VSync = false;
    if (!window.Open(settings)) return 2;
    auto backend = GlRenderBackend::Create();
    if (!backend) return 3;
    Renderer& renderer = Renderer::Instance();
    renderer.SetBackend(std::move(backend));
    renderer.Settings().Transparent = true;

    Material skinned;
    skinned.Emission = 1;  // unlit: the picture shows the texels themselves
    skinned.Gloss = 0;
    skinned.Texture = renderer.CreateTexture(Quarters());
    Material plain = skinned;
    plain.Texture = 0;
    plain.Albedo = Color::Hex(0x20A0E0);
    for (auto [name, x, material] :
         {std::tuple{"Skinned", 0.0f, skinned}, std::tuple{"Plain", 3.3f, plain}}) {
        GameObject* ball = GameObject::Create(name);
        ball->SetPosition({x, 0, 0});
        ball->AddComponent<SphereRenderer>(renderer.CreateMaterial(material))->SetSize({3, 3, 3});
    }
    Engine::Loop().RunFrames(1);

    CameraView view;
    view.Pose.Position = {0, 0, -10};
    RenderTexture target(kSize, kSize);
    Image picture;
    target.Render(view);
    if (!target.ReadPixels(picture) || !picture.SavePng(first)) return 4;

    backend = GlRenderBackend::Create();
    if (!backend) return 5;
    renderer.SetBackend(std::move(backend));
    target.Render(view);
    if (!target.ReadPixels(picture) || !picture.SavePng(second)) return 6;

    Engine::Reset();
    renderer.SetBackend(nullptr);
    return 0;
}

TEST(TexturedSphereTest, ABallWearsItsTextureTheRightWayRoundAndKeepsItOnANewBackend) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the GL test";
    const std::string first = PicturePath("first"), second = PicturePath("second");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(DrawBalls(first, second));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const Image a = Image::LoadPng(first), b = Image::LoadPng(second);
    ASSERT_EQ(a.Width(), kSize);
    ASSERT_EQ(b.Width(), kSize);
    // The skinned ball is in the middle (its front meridian and its equator through the centre of the
    // picture), the plain one's centre at column 201; each 33 pixels in radius. The probes sit well
    // inside each quarter, away from the filtered borders.
    struct Probe {
        const char* Where;
        int X, Y;
        Rgba8 Expected;
    };
    const Probe probes[] = {
        {"north-west of the front", 116, 116, kRed},
        {"north-east", 140, 116, kGreen},
        {"south-west", 116, 140, kBlue},
        {"south-east", 140, 140, kYellow},
        {"the plain ball", 201, 128, kPlain},
        {"the plain ball's rim", 201, 100, kPlain},
        {"the background", 10, 10, Rgba8{0, 0, 0, 0}},
    };
    for (const Image* img : {&a, &b})
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::string(p.Where) + (img == &a ? " (first backend)" : " (replaced backend)"));
            const Rgba8 got = img->At(p.X, p.Y);
            EXPECT_NEAR(got.r, p.Expected.r, 2);
            EXPECT_NEAR(got.g, p.Expected.g, 2);
            EXPECT_NEAR(got.b, p.Expected.b, 2);
            EXPECT_EQ(got.a, p.Expected.a);
        }
    EXPECT_EQ(std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(kSize) * kSize * 4), 0)
        << "the replaced backend draws the same picture";
    std::remove(first.c_str());
    std::remove(second.c_str());
}

}  // namespace
}  // namespace cubeisles
