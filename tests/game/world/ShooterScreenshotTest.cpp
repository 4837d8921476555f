// A picture of an aimed shot: the launcher with its ball, the bent row of markers, the island ahead.
// Drawn by the desktop run into a hidden window on the simulated clock; needs a display (run under
// xvfb-run), and is skipped without one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopRun.h"
#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShootingPathVisualizer.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/PathMarkers.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

/// Plays a finger: down, then a slow drag to the left (aim 0.7), held (not released) for the picture.
class ScriptedDrag : public Component {
    CUBEISLES_COMPONENT(ScriptedDrag)
public:
    ScriptedDrag() = default;
    ScriptedDrag(const ScriptedDrag&) = default;

protected:
    void Update() override {
        ++_frame;
        PointerInput& pointer = PointerInput::Instance();
        if (_frame == 3) pointer.Press({270, 300});
        if (_frame >= 4 && _frame <= 16) pointer.Move({269.0f - 10.5f * static_cast<float>(_frame - 4), 300});
    }

private:
    int _frame = 0;
};

MaterialId Solid(unsigned rgb, float gloss = 0.08f) {
    Material m;
    m.Albedo = Color::Hex(rgb);
    m.Gloss = gloss;
    return Renderer::Instance().CreateMaterial(m);
}

void BuildAimScene() {
    GameObject* root = GameObject::Create("AimScene");
    GameObject* field = GameObject::Create("Field", root);
    field->SetPosition({0, -10.5f, 60});
    Material fieldMat;
    fieldMat.Albedo = Color::Hex(0xB8EBD0);
    fieldMat.EdgeWidth = 0;
    fieldMat.Gloss = 0;
    field->AddComponent<CubeRenderer>(Renderer::Instance().CreateMaterial(fieldMat))->SetSize({800, 1, 800});

    const unsigned palette[] = {0xFF5B6E, 0xFF9F43, 0xFFD93D, 0x4CD787, 0x3FA7FF};
    MaterialId mats[5];
    for (int i = 0; i < 5; ++i) mats[i] = Solid(palette[i]);
    GameObject* island = GameObject::Create("Island", root);
    island->SetPosition({0, 0, 24});
    for (int y = 0; y < 6; ++y)
        for (int z = 0; z < 5; ++z)
            for (int x = 0; x < 7; ++x) {
                GameObject* cube = GameObject::Create("Cube", island);
                cube->SetLocalPosition({x - 3.0f, y - 2.0f, z - 2.0f});
                cube->AddComponent<CubeRenderer>(mats[(x + y) / 2 % 5]);
            }

    GameObject* launcher = GameObject::Create("Launcher", root);
    launcher->SetPosition({0, -0.8f, -10});
    GameObject* pad = GameObject::Create("Pad", launcher);
    pad->SetLocalPosition({0, -0.95f, 0});
    pad->AddComponent<CubeRenderer>(Solid(0xF4F1EA))->SetSize({2.2f, 0.5f, 2.2f});
    auto* shooter = launcher->AddComponent<ShooterBehaviour>();
    shooter->elevation = 1.5f;
    shooter->targetShortestDistance = 34;
    shooter->controlPointShortestDistance = 15;
    shooter->targetAngleThreshold = 12;
    shooter->controlAngleThreshold = 24;
    GameObject* ball = GameObject::Create("Projectile", launcher);
    ball->AddComponent<SphereRenderer>(Solid(0xFF3D7F, 0.85f))->SetSize({1.1f, 1.1f, 1.1f});
    shooter->projectile = ball->AddComponent<ProjectileBehaviour>();

    GameObject* aim = GameObject::Create("AimMarkers", root);
    aim->SetPosition(launcher->Position());
    auto* markers = aim->AddComponent<ShootingPathVisualizer>();
    markers->stepRate = 40;
    markers->sampleDistance = 1.6f;

    auto* player = root->AddComponent<PlayerControllerBehaviour>();
    player->SetShooter(shooter);
    player->visualizer = markers;
    player->sensitivity = 3;
    root->AddComponent<ScriptedDrag>();

    GameObject* cam = GameObject::Create("IslandCamera", root);
    cam->SetPositionAndRotation({0, 6.5f, -24}, Quaternion::Euler(13, 0, 0));
    cam->AddComponent<VirtualCamera>(10)->FieldOfView = 55;
    GameObject::Create("MainCamera", root)->AddComponent<CameraBrain>();
}

class ShooterScreenshot : public test::EngineTest {};

}  // namespace

TEST_F(ShooterScreenshot, AimedShotShowsBentRowOfMarkers) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";
    const char* keep = std::getenv("CUBEISLES_SHOT_DIR");
    const std::string png = std::string(keep ? keep : ::testing::TempDir().c_str()) + "/aimed_shot_" +
                            std::to_string(getpid()) + ".png";
    CommandLine cl;
    cl.Frames = 30;
    cl.ScreenshotFile = png;
    cl.Width = 540;
    cl.Height = 960;
    // Drawn in a child that leaves with _exit, so the GL driver's one-time allocations never reach the
    // leak checker of this process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(RunDesktop(cl, BuildAimScene, true));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the drawing child failed";
    std::printf("aimed shot: %s\n", png.c_str());

    Image img = Image::LoadPng(png);
    ASSERT_EQ(img.Width(), 540);
    // A wide aim: the markers are white dots swinging out right of the centre line and back towards the
    // island, where the sky and the cubes have no white.
    int white = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 350; x < img.Width(); ++x) {
            Rgba8 p = img.At(x, y);
            if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
        }
    EXPECT_GT(white, 40) << "no marker pixels where the bent path should be";
}
