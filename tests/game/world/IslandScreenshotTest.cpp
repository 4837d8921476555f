// A real island from content drawn by the GL renderer in a hidden window, before and after its blast.
// The drawing runs in a child process that leaves with _exit, so the GL driver's one-time allocations
// never reach the leak checker of this process. Needs a display (run under xvfb-run); skipped without.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

/// Where the pictures are left for a person to look at.
std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("CUBEISLES_SHOT_DIR");
    if (dir && *dir) return (std::filesystem::path(dir) / ("island_" + name + ".png")).string();
    // The shared temporary folder may hold another run's pictures at the same time: name ours apart.
    return (std::filesystem::path(::testing::TempDir()) /
            ("island_" + name + "_" + std::to_string(getpid()) + ".png"))
        .string();
}

int DrawIsland(const std::string& design, const std::string& before, const std::string& after) {
    Engine::Reset();
    DesktopWindow window;
    WindowSettings settings;
    settings.Width = 540;
    settings.Height = 960;
    settings.Hidden = true;
    settings.VSync = false;
    if (!window.Open(settings)) return 2;
    auto backend = GlRenderBackend::Create();
    if (!backend) return 3;
    Renderer& renderer = Renderer::Instance();
    renderer.SetBackend(std::move(backend));
    auto data =
        LoadIslandTemplate(std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content" / "islands" / design);
    if (!data) return 4;
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    GameObject::Create("MainCamera")->AddComponent<CameraBrain>();
    SceneController scene({IslandFactory::BuildTemplate(*data), IslandFactory::BuildTemplate(*data)});
    std::string shot;
    bool written = true;
    Subscription present = Engine::Loop().PresentStage.Subscribe([&] {
        if (!shot.empty()) written = written && renderer.SaveScreenshot(shot);
        shot.clear();
        window.Present();
    });
    Engine::Loop().RunFrames(30);
    shot = before;
    Engine::Loop().RunFrames(1);
    VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
    volume->Exploder()->Explode(volume->GetGameObject()->TransformPoint({0, 1.0f, -2.0f}), nullptr);
    Engine::Loop().RunFrames(24);
    shot = after;
    Engine::Loop().RunFrames(1);
    present.Reset();
    return written ? 0 : 5;
}

int SaturatedShare(const Image& img, int y0, int y1) {
    int saturated = 0, total = 0;
    for (int y = y0; y < y1; y += 3)
        for (int x = 0; x < img.Width(); x += 3) {
            Rgba8 p = img.At(x, y);
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            saturated += hi - lo > 90;
            ++total;
        }
    return saturated * 100 / std::max(1, total);
}

TEST(IslandScreenshotTest, ARealIslandReadsAsBrightCubesAndItsBlastScattersThem) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";
    const std::string before = ShotPath("before"), after = ShotPath("after");
    std::remove(before.c_str());
    std::remove(after.c_str());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(DrawIsland("07_Castle.json", before, after));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    Image standing = Image::LoadPng(before);
    Image blasted = Image::LoadPng(after);
    ASSERT_EQ(standing.Width(), 540);
    ASSERT_EQ(blasted.Height(), 960);
    std::set<int> colours;
    for (int y = 0; y < standing.Height(); y += 3)
        for (int x = 0; x < standing.Width(); x += 3) {
            Rgba8 p = standing.At(x, y);
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    EXPECT_GT(colours.size(), 200u) << "the picture is nearly uniform";
    // The island fills the middle third with its palette.
    EXPECT_GT(SaturatedShare(standing, 320, 640), 8);
    // After the blast the picture has changed where the island stood.
    int changed = 0, total = 0;
    for (int y = 320; y < 640; y += 3)
        for (int x = 0; x < standing.Width(); x += 3) {
            Rgba8 a = standing.At(x, y), b = blasted.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            ++total;
        }
    EXPECT_GT(changed * 100 / total, 10);
}

}  // namespace
}  // namespace cubeisles::test
