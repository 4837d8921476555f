/*
 * Renders one island at a time through the engine's global state, while the hidden window and its
 * GL backend stay alive between pictures. Each render turns the island into file text, parses it
 * back, builds a fresh scene, runs it for a fixed number of frames and reads the screen. The
 * engine is reset before and after, so no picture inherits objects from the one before.
 */
#include "Preview.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"

namespace cubeisles::islandgen {

struct PreviewRenderer::Window {
    DesktopWindow Desktop;
};

// The window has to open before the backend is created, since that needs a current GL context. On
// either failure the half-made object is destroyed on return, so the destructor must cope with no
// backend having been set.
std::unique_ptr<PreviewRenderer> PreviewRenderer::Create(int width, int height) {
    std::unique_ptr<PreviewRenderer> preview(new PreviewRenderer());
    preview->_window = std::make_unique<Window>();
    WindowSettings settings;
    settings.Title = "islandgen";
    settings.Width = width;
    settings.Height = height;
    settings.Hidden = true;
    settings.VSync = false;
    if (!preview->_window->Desktop.Open(settings)) return nullptr;
    auto backend = GlRenderBackend::Create();
    if (!backend) return nullptr;
    Renderer::Instance().SetBackend(std::move(backend));
    return preview;
}

// The body runs before the `_window` member is destroyed, which is what keeps the context alive
// for both steps.
PreviewRenderer::~PreviewRenderer() {
    Engine::Reset();
    // The GL names belong to the window's context: let go of them while it still exists.
    Renderer::Instance().SetBackend(nullptr);
}

std::optional<Image> PreviewRenderer::Render(const Island& island, PreviewView view) {
    std::string error;
    std::optional<IslandTemplateData> data =
        ParseIslandTemplate(WriteIslandJson(island), island.Name, &error);
    if (!data) {
        std::fprintf(stderr, "islandgen: the engine does not read %s: %s\n", island.Name.c_str(),
                     error.c_str());
        return std::nullopt;
    }
    Engine::Reset();
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    GameObject::Create("MainCamera")->AddComponent<CameraBrain>();
    // Held in an optional so that it can be destroyed by hand before the engine is reset below.
    std::optional<SceneController> scene;
    scene.emplace(std::vector<IslandBehaviour*>{IslandFactory::BuildTemplate(*data)});
    if (view == PreviewView::Overview) {
        // Above the front left of the island's cubes, looking at them, over every other camera; far
        // enough back for the whole field and its obstacles.
        Vector3 lo = data->VoxelVolume.Cubes.empty() ? Vector3{} : data->VoxelVolume.Cubes[0].LocalPosition;
        // Both corners start at the first cube rather than at zero, so an island away from the
        // origin does not get a box stretched to reach it. They bound cube positions, not cube
        // faces.
        Vector3 hi = lo;
        for (const CubeModel& c : data->VoxelVolume.Cubes) {
            lo = {std::min(lo.x, c.LocalPosition.x), std::min(lo.y, c.LocalPosition.y),
                  std::min(lo.z, c.LocalPosition.z)};
            hi = {std::max(hi.x, c.LocalPosition.x), std::max(hi.y, c.LocalPosition.y),
                  std::max(hi.z, c.LocalPosition.z)};
        }
        const Vector3 centre = data->VoxelVolume.LocalPosition + (lo + hi) * 0.5f;
        const Vector3 size = data->BoundingBox.Size;
        // The largest extent sets the distance, with a floor of 8. A 10 x 12 field with cubes
        // spanning 6 in height gives 12 * 0.9 = 10.8, which puts the eye at (-5.94, 7.56, -9.72)
        // from the centre.
        const float reach = std::max({size.x, size.z, hi.y - lo.y, 8.0f}) * 0.9f;
        GameObject* eye = GameObject::Create("OverviewCamera");
        eye->SetPosition(centre + Vector3{-0.55f, 0.7f, -0.9f} * reach);
        eye->SetRotation(Quaternion::LookRotation(centre - eye->Position()));
        auto* camera = eye->AddComponent<VirtualCamera>(1000);
        camera->BlendInTime = 0;
    }
    // Long enough for the cubes to be built and the camera to settle on the island.
    Engine::Loop().RunFrames(60);
    Image picture;
    const bool read = Renderer::Instance().ReadScreen(picture);
    // Tear down before testing `read`, so a failed read leaves the engine as clean as a good one.
    scene.reset();
    Engine::Reset();
    if (!read) return std::nullopt;
    return picture;
}

// Pixels falling outside the sheet are skipped, so a tile may overlap any edge: at x = -2 its
// first two columns are dropped.
void Paste(Image& sheet, const Image& tile, int x, int y) {
    for (int ty = 0; ty < tile.Height(); ++ty)
        for (int tx = 0; tx < tile.Width(); ++tx)
            if (x + tx >= 0 && x + tx < sheet.Width() && y + ty >= 0 && y + ty < sheet.Height())
                sheet.Set(x + tx, y + ty, tile.At(tx, ty));
}

}  // namespace cubeisles::islandgen
