// Scheduler and pool costs: deferred actions scheduled and run, and pooled copies handed out and taken
// back (with the heap allocations each of those costs once the pool exists).

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "runtime/CoroutineController.h"
#include "runtime/QorObjectPoolManager.h"
#include "support/AllocationCounter.h"

using namespace cubeisles;

namespace {

// 10,000 deferred actions, each firing after 0.1 s, run to completion through the real frame loop.
void BM_DeferredActions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Engine::Reset();
        int fired = 0;
        for (int i = 0; i < count; ++i) CoroutineController::DoAfterGivenTime(0.1f, [&fired] { ++fired; });
        Engine::Loop().RunFrames(8);
        if (fired != count) state.SkipWithError("not every action ran");
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Reset();
}
BENCHMARK(BM_DeferredActions)->Arg(10000)->Unit(benchmark::kMillisecond);

// Baseline: the same number of plain callbacks stored and called, without any scheduling.
void BM_DeferredActionsBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int fired = 0;
        std::vector<std::function<void()>> actions;
        actions.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) actions.emplace_back([&fired] { ++fired; });
        for (auto& a : actions) a();
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeferredActionsBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);

struct Marker : Component {
    CUBEISLES_COMPONENT(Marker)
};

// 1,000 copies spawned under an island and recycled, per iteration, from a pool made beforehand.
void BM_PoolSpawnRecycle(benchmark::State& state) {
    Engine::Reset();
    GameObject* cube = GameObject::CreateTemplate("Cube");
    cube->AddComponent<Marker>();
    GameObject* island = GameObject::Create("Island");
    QorObjectPoolManager::CreatePool(cube, 1000);
    std::vector<GameObject*> spawned;
    spawned.reserve(1000);
    // One warm-up round lets every internal table reach its working size.
    for (int i = 0; i < 1000; ++i) spawned.push_back(QorObjectPoolManager::Spawn(cube, island));
    for (GameObject* o : spawned) QorObjectPoolManager::Recycle(o);
    std::uint64_t allocations = 0, operations = 0;
    for (auto _ : state) {
        spawned.clear();
        std::uint64_t before = bench::AllocationCount();
        for (int i = 0; i < 1000; ++i) spawned.push_back(QorObjectPoolManager::Spawn(cube, island));
        for (GameObject* o : spawned) QorObjectPoolManager::Recycle(o);
        allocations += bench::AllocationCount() - before;
        operations += 2000;
    }
    state.counters["allocs_per_op"] = static_cast<double>(allocations) / static_cast<double>(operations);
    state.SetItemsProcessed(state.iterations() * 2000);
    Engine::Reset();
}
BENCHMARK(BM_PoolSpawnRecycle)->Unit(benchmark::kMicrosecond);

// Baseline: instantiating and destroying the same 1,000 copies without a pool.
void BM_InstantiateDestroy(benchmark::State& state) {
    Engine::Reset();
    GameObject* cube = GameObject::CreateTemplate("Cube");
    cube->AddComponent<Marker>();
    GameObject* island = GameObject::Create("Island");
    std::vector<GameObject*> made;
    made.reserve(1000);
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < 1000; ++i) made.push_back(GameObject::Instantiate(cube, island));
        for (GameObject* o : made) GameObject::DestroyImmediate(o);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    Engine::Reset();
}
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
