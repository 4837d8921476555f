// The built-in player's survey of an island: 201 aims flown against the largest shipped design, built
// through the scene controller with its launcher, obstacles and volumes. Two figures from the same run:
//   Survey     — one AimSurvey::Survey of the standing island (counters: allocations per survey once its
//                buffers have grown, and hitting aims);
//   IslandStep — one frame of one physics step of the same standing island, the yardstick: the survey
//                runs once per stage, and Survey / IslandStep says how many frames' worth it costs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include "game/world/AimSurvey.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterParts.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/Engine.h"
#include "support/AllocationCounter.h"

using namespace cubeisles;

namespace {

constexpr float kStep = 0.02f;

const IslandTemplateData& LargestDesign() {
    static const IslandTemplateData design = [] {
        std::optional<IslandTemplateData> best;
        for (auto& d : LoadIslandTemplates(std::filesystem::path(CUBEISLES_CONTENT_DIR) / "islands"))
            if (!best || d.VoxelVolume.Cubes.size() > best->VoxelVolume.Cubes.size()) best = d;
        return best.value_or(IslandTemplateData{});
    }();
    return design;
}

/// The design standing in the scene, cubes built and launcher on.
IslandBehaviour* BuildIsland(std::optional<SceneController>& scene) {
    Engine::Reset();
    ShooterParts::Install();
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    scene.emplace(std::vector<IslandBehaviour*>{IslandFactory::BuildTemplate(LargestDesign())});
    IslandBehaviour* island = scene->CurrentIsland();
    while (!island->VoxelVolume()->IsSpawned()) Engine::Loop().RunFrame(kStep);
    Engine::Loop().RunFrame(kStep);
    return island;
}

void Survey(benchmark::State& state) {
    std::optional<SceneController> scene;
    IslandBehaviour* island = BuildIsland(scene);
    AimSurvey survey;
    if (!survey.Survey(*island)) {
        state.SkipWithError("the island cannot be surveyed");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        benchmark::DoNotOptimize(survey.Survey(*island));
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["hits"] = survey.HitCount();
    state.counters["cubes"] = static_cast<double>(LargestDesign().VoxelVolume.Cubes.size());
    scene.reset();
    Engine::Reset();
}

void IslandStep(benchmark::State& state) {
    std::optional<SceneController> scene;
    BuildIsland(scene);
    for (auto _ : state) Engine::Loop().RunFrame(kStep);
    scene.reset();
    Engine::Reset();
}

}  // namespace

BENCHMARK(Survey)->Unit(benchmark::kMicrosecond);
BENCHMARK(IslandStep)->Unit(benchmark::kMicrosecond);
