// Frame time of drawing 1,000 cubes, against an empty frame measured in the same run: with the null
// renderer (the engine's batching and bookkeeping alone) and, when a display or an offscreen GL driver
// is there, through OpenGL ES in a hidden 540 x 960 window (GPU work included: each frame is finished).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/VirtualCamera.h"

using namespace cubeisles;

namespace {

enum class Scene { Empty, StillCubes, MovingCubes };

/// A camera looking at a 10 x 10 x 10 block of cubes in six materials, like an island.
std::vector<GameObject*> BuildScene(Scene scene) {
    GameObject* cam = GameObject::Create("IslandCamera");
    cam->SetPositionAndRotation({0, 7.4f, -32}, Quaternion::Euler(13, 0, 0));
    cam->AddComponent<VirtualCamera>()->FieldOfView = 55;
    GameObject::Create("MainCamera")->AddComponent<CameraBrain>();
    std::vector<GameObject*> cubes;
    if (scene == Scene::Empty) return cubes;
    std::vector<MaterialId> mats;
    for (unsigned rgb : {0xFF5B6Eu, 0xFF9F43u, 0xFFD93Du, 0x4CD787u, 0x3FA7FFu, 0x9B6BFFu}) {
        Material m;
        m.Albedo = Color::Hex(rgb);
        mats.push_back(Renderer::Instance().CreateMaterial(m));
    }
    for (int i = 0; i < 1000; ++i) {
        GameObject* c = GameObject::Create("Cube");
        c->SetPosition({float(i % 10) - 4.5f, float(i / 100) - 4.5f, float(i / 10 % 10) - 4.5f});
        c->AddComponent<CubeRenderer>(mats[static_cast<std::size_t>(i) % mats.size()]);
        cubes.push_back(c);
    }
    return cubes;
}

void RunFrames(benchmark::State& state, Scene scene) {
    Engine::Reset();
    Screen::ReportSize(540, 960, false);
    std::vector<GameObject*> cubes = BuildScene(scene);
    Renderer& r = Renderer::Instance();
    Engine::Loop().RunFrame(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        if (scene == Scene::MovingCubes) {
            // Every cube moves and turns, as in the frames after a blast.
            t += 1.0f / 60;
            for (std::size_t i = 0; i < cubes.size(); ++i) {
                Vector3 p = cubes[i]->Position();
                cubes[i]->SetPositionAndRotation(p + Vector3{0, 0.001f, 0},
                                                 Quaternion::Euler(t * 90, float(i), 0));
            }
        }
        Engine::Loop().RunFrame(1.0f / 60);
        r.Backend().Finish();
    }
    state.counters["draw_calls"] = r.LastFrame().DrawCalls;
    state.counters["cubes"] = r.LastFrame().MeshInstances;
    Engine::Reset();
}

/// The hidden window and GL backend, opened once; none when no GL context can be had.
DesktopWindow* GlWindow() {
    static std::unique_ptr<DesktopWindow> window;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto w = std::make_unique<DesktopWindow>();
        WindowSettings ws;
        ws.Hidden = true;
        ws.VSync = false;
        if (w->Open(ws)) window = std::move(w);
    }
    return window.get();
}

void Null(benchmark::State& state, Scene scene) {
    Renderer::Instance().SetBackend(nullptr);
    RunFrames(state, scene);
}

void Gl(benchmark::State& state, Scene scene) {
    DesktopWindow* window = GlWindow();
    auto backend = window ? GlRenderBackend::Create() : nullptr;
    if (!backend) {
        state.SkipWithError("no OpenGL ES context (no display and no offscreen driver)");
        for (auto _ : state) {
        }
        return;
    }
    Renderer::Instance().SetBackend(std::move(backend));
    RunFrames(state, scene);
    Renderer::Instance().SetBackend(nullptr);
}

void BM_NullEmptyFrame(benchmark::State& s) {
    Null(s, Scene::Empty);
}
void BM_NullStillCubes1000(benchmark::State& s) {
    Null(s, Scene::StillCubes);
}
void BM_NullMovingCubes1000(benchmark::State& s) {
    Null(s, Scene::MovingCubes);
}
void BM_GlEmptyFrame(benchmark::State& s) {
    Gl(s, Scene::Empty);
}
void BM_GlStillCubes1000(benchmark::State& s) {
    Gl(s, Scene::StillCubes);
}
void BM_GlMovingCubes1000(benchmark::State& s) {
    Gl(s, Scene::MovingCubes);
}

BENCHMARK(BM_NullEmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NullStillCubes1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NullMovingCubes1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlEmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlStillCubes1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlMovingCubes1000)->Unit(benchmark::kMicrosecond);

}  // namespace
