// The blast of an island, whole world loop headless (physics, transforms, volumes, callbacks, routines),
// 250 physics steps of 0.02 s after the explosion. Two scenes on the same cubes in the same run:
//   EngineOnlyBlast — the engine layer alone: bodies made directly, freed and blasted by hand;
//                     (with the same field, obstacles and trigger boxes as bare colliders);
//   GameBlast/Bare  — the game's classes on the same world: template, pool, VolumeBehaviour build,
//                     CubeBehaviour, RigidbodyExploder, stage field, obstacles;
//   GameBlast/WithVolumes — the same plus the island's trigger volumes (a different simulation).
// Compare GameBlast/Bare against EngineOnlyBlast; the build of the island is timed apart (GameBuild).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include "game/world/CubeBehaviour.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/CubeRenderer.h"
#include "runtime/QorObjectPoolManager.h"

using namespace cubeisles;

namespace {

constexpr int kSteps = 250;
constexpr float kStep = 0.02f;

/// The largest shipped design, or a 10 × 10 × 10 block when the content cannot be read.
const IslandTemplateData& Design();

/// The design without its trigger volumes: the physics is then the same as the engine-only scene's, so
/// the difference between the two is what the game's classes cost.
const IslandTemplateData& BareDesign() {
    static const IslandTemplateData bare = [] {
        IslandTemplateData d = Design();
        d.Volumes.clear();
        return d;
    }();
    return bare;
}

const IslandTemplateData& Design() {
    static const IslandTemplateData design = [] {
        std::optional<IslandTemplateData> best;
        for (auto& d : LoadIslandTemplates(std::filesystem::path(CUBEISLES_CONTENT_DIR) / "islands"))
            if (!best || d.VoxelVolume.Cubes.size() > best->VoxelVolume.Cubes.size()) best = d;
        if (best) return *best;
        IslandTemplateData block;
        block.Name = "Block";
        block.Id = "block";
        block.BoundingBox = {{0, 5, 10}, {10, 10, 20}};
        block.Materials = {{"Red", Color::Hex(0xF23A4A)}};
        block.VoxelVolume.LocalPosition = {0, 0, 10};
        for (int i = 0; i < 1000; ++i)
            block.VoxelVolume.Cubes.push_back(
                {{(i % 10 - 4.5f) * 0.7f, 0.35f + 0.7f * (i / 100), ((i / 10) % 10 - 4.5f) * 0.7f},
                 {0.7f, 0.7f, 0.7f},
                 0});
        return block;
    }();
    return design;
}

Vector3 BlastPoint(const GameObject& volume) {
    return volume.TransformPoint({0, 1.0f, -2.0f});
}

void EngineOnlyBlast(benchmark::State& state) {
    const IslandTemplateData& design = BareDesign();
    const ExploderData& e = design.Exploder;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        GameObject* volume = GameObject::Create("Volume");
        volume->SetLocalPositionAndRotation(design.VoxelVolume.LocalPosition,
                                            Quaternion::Euler(design.VoxelVolume.Rotation));
        const int voxel = PhysicsLayers::NameToLayer("Voxel");
        std::vector<RigidBody*> bodies;
        for (const CubeModel& m : design.VoxelVolume.Cubes) {
            GameObject* cube = GameObject::Create("Cube", volume);
            cube->SetLocalPosition(m.LocalPosition);
            cube->SetLocalScale(m.Size);
            auto* body = cube->AddComponent<RigidBody>();
            body->SetMaxAngularVelocity(5);
            body->SetConstraints(RigidbodyConstraints::FreezeAll);
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
            cube->AddComponent<BoxCollider>()->SetLayer(voxel);
            cube->AddComponent<CubeRenderer>();
            body->Sleep();
            bodies.push_back(body);
        }
        // The same static world the island brings: its stage field and obstacles, as bare engine
        // colliders with no game component on them.
        GameObject* field = GameObject::Create("StageField");
        const Vector3 fieldSize{design.BoundingBox.Size.x + 10.0f, 1.0f, design.BoundingBox.Size.z + 6.0f};
        field->SetLocalPosition(
            {design.BoundingBox.LocalPosition.x, -0.5f, design.BoundingBox.LocalPosition.z});
        field->AddComponent<BoxCollider>(fieldSize)->SetLayer(PhysicsLayers::NameToLayer("Field"));
        for (const ObstacleData& o : design.Obstacles) {
            GameObject* obstacle = GameObject::Create("Obstacle");
            obstacle->SetLocalPositionAndRotation(o.LocalPosition, Quaternion::Euler(o.Rotation));
            auto* body = obstacle->AddComponent<RigidBody>();
            body->SetIsKinematic(true);
            obstacle->AddComponent<BoxCollider>(Vector3{o.Radius * 2, o.Height, o.Radius * 2})
                ->SetLayer(PhysicsLayers::NameToLayer("Obstacle"));
        }
        Engine::Loop().RunFrame(kStep);
        state.ResumeTiming();
        const Vector3 at = BlastPoint(*volume);
        for (RigidBody* body : bodies) {
            body->SetConstraints(RigidbodyConstraints::None);
            body->SetIsKinematic(false);
            body->SetUseGravity(true);
            body->WakeUp();
            body->AddExplosionForce(e.ExplosionForce, at, e.ExplosionRadius, e.UpwardsModifier,
                                    ForceMode::Impulse);
        }
        for (int i = 0; i < kSteps; ++i) Engine::Loop().RunFrame(kStep);
    }
    state.counters["cubes"] = static_cast<double>(design.VoxelVolume.Cubes.size());
    Engine::Reset();
}

/// Builds the design through the scene controller and returns its volume, built and armed.
VolumeBehaviour* BuildIsland(std::optional<SceneController>& scene, const IslandTemplateData& design) {
    Engine::Reset();
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    scene.emplace(std::vector<IslandBehaviour*>{IslandFactory::BuildTemplate(design)});
    VolumeBehaviour* volume = scene->CurrentIsland()->VoxelVolume();
    while (!volume->IsSpawned()) Engine::Loop().RunFrame(kStep);
    return volume;
}

void GameBlast(benchmark::State& state, bool withVolumes) {
    const IslandTemplateData& design = withVolumes ? Design() : BareDesign();
    std::optional<SceneController> scene;
    for (auto _ : state) {
        state.PauseTiming();
        VolumeBehaviour* volume = BuildIsland(scene, design);
        Engine::Loop().RunFrame(kStep);
        state.ResumeTiming();
        volume->Exploder()->Explode(BlastPoint(*volume->GetGameObject()), nullptr);
        for (int i = 0; i < kSteps; ++i) Engine::Loop().RunFrame(kStep);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["cubes"] = static_cast<double>(Design().VoxelVolume.Cubes.size());
    Engine::Reset();
}

void GameBuild(benchmark::State& state) {
    std::optional<SceneController> scene;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
        IslandBehaviour* templ = IslandFactory::BuildTemplate(Design());
        state.ResumeTiming();
        scene.emplace(std::vector<IslandBehaviour*>{templ});
        VolumeBehaviour* volume = scene->CurrentIsland()->VoxelVolume();
        while (!volume->IsSpawned()) Engine::Loop().RunFrame(kStep);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    Engine::Reset();
}

}  // namespace

BENCHMARK(EngineOnlyBlast)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(GameBlast, Bare, false)->Unit(benchmark::kMillisecond)->Iterations(5);
// With the island's trigger volumes: cubes leaving CubeBounds go back to the pool and water slows them,
// so this scene simulates less than the others; it is shown for the whole-island figure only.
BENCHMARK_CAPTURE(GameBlast, WithVolumes, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GameBuild)->Unit(benchmark::kMillisecond)->Iterations(10);
