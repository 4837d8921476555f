// The tween manager's per-frame cost with 1,000 running tweens, against a plain loop that computes the
// same eased values into an array, and the heap allocations per frame once the tweens exist (there
// should be none; bench/support counts every operator new of the program).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"

using namespace cubeisles;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The parameters both sides animate: tween i runs from 0 to i % 7 + 1 over 0.5..2 s, yoyo for ever,
/// with the eases taken in turn.
struct Setup {
    float End, Duration;
    Ease Curve;
};

Setup SetupOf(int i) {
    return {static_cast<float>(i % 7 + 1), 0.5f + 0.25f * static_cast<float>(i % 7),
            static_cast<Ease>(i % Eases::Count)};
}

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(bench::AllocationCount() - before) / frames : 0;
}

void BM_TweenManager_FloatTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager& manager = TweenManager::Instance();
    manager.KillAll();
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        Setup s = SetupOf(i);
        float* slot = &values[static_cast<std::size_t>(i)];
        Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, s.End, s.Duration)
            .SetEase(s.Curve)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 10; ++i) manager.Update(kFrame, kFrame);  // every tween started
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
    manager.KillAll();
}
BENCHMARK(BM_TweenManager_FloatTweens)->Arg(1000);

/// The baseline: the same eased values, computed in a plain loop over arrays.
void BM_PlainLoop_SameEases(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Setup> setups;
    for (int i = 0; i < count; ++i) setups.push_back(SetupOf(i));
    std::vector<double> elapsed(static_cast<std::size_t>(count), 10 * kFrame);
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (std::size_t i = 0; i < setups.size(); ++i) {
            const Setup& s = setups[i];
            elapsed[i] += kFrame;
            double loops = elapsed[i] / s.Duration;
            double whole = std::floor(loops);
            float frac = static_cast<float>(loops - whole);
            if (static_cast<long long>(whole) & 1) frac = 1.0f - frac;
            values[i] = s.End * Eases::Evaluate(s.Curve, frac);
        }
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainLoop_SameEases)->Arg(1000);

/// The same number of tweens, nested four to a sequence (as popups and island animations use them).
void BM_TweenManager_Sequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager& manager = TweenManager::Instance();
    manager.KillAll();
    std::vector<Vector3> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; i += 4) {
        Sequence sequence = Sequence::Create();
        for (int k = i; k < i + 4 && k < count; ++k) {
            Setup s = SetupOf(k);
            Vector3* slot = &values[static_cast<std::size_t>(k)];
            sequence.Append(Tweens::To([slot] { return *slot; }, [slot](Vector3 v) { *slot = v; },
                                       Vector3{s.End, -s.End, 1}, s.Duration)
                                .SetEase(s.Curve));
        }
        sequence.AppendCallback([] {}).SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 10; ++i) manager.Update(kFrame, kFrame);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
    manager.KillAll();
}
BENCHMARK(BM_TweenManager_Sequences)->Arg(1000);

/// Making and finishing tweens: the slots are reused, so once warm this allocates only the
/// callbacks' own captures (none here).
void BM_TweenManager_CreateAndComplete(benchmark::State& state) {
    TweenManager& manager = TweenManager::Instance();
    manager.KillAll();
    float value = 0;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.0f);
        manager.Update(kFrame, kFrame);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_tween"] =
        frames > 0 ? static_cast<double>(bench::AllocationCount() - before) / (frames * 100) : 0;
    state.SetItemsProcessed(state.iterations() * 100);
    manager.KillAll();
}
BENCHMARK(BM_TweenManager_CreateAndComplete);

}  // namespace

BENCHMARK_MAIN();
