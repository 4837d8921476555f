#pragma once
// Two ways of doing the same work timed against each other on this thread's CPU clock, both in every
// iteration and each going first in every other one, so that what the shared machine does meanwhile, and
// the heap and caches one run leaves the next, fall on both alike.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace cubeisles::bench {

/// This thread's CPU seconds: time other processes take on a shared machine is counted against neither.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// Runs `first` and `second` once per iteration (each returns the seconds it measured, so that building
/// and tearing down stay outside) and reports "<name>_ms" for both means, "ratio" of the totals (first
/// over second) and "median_ratio" of the per-iteration ratios.
inline void ReportPairedRatio(benchmark::State& state, const std::string& firstName,
                              const std::function<double()>& first, const std::string& secondName,
                              const std::function<double()>& second) {
    double firstSeconds = 0, secondSeconds = 0;
    std::vector<double> ratios;
    bool firstGoesFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (firstGoesFirst) {
            a = first();
            b = second();
        } else {
            b = second();
            a = first();
        }
        firstGoesFirst = !firstGoesFirst;
        firstSeconds += a;
        secondSeconds += b;
        ratios.push_back(a / b);
        state.SetIterationTime(a + b);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    state.counters[firstName + "_ms"] = 1000 * firstSeconds / double(state.iterations());
    state.counters[secondName + "_ms"] = 1000 * secondSeconds / double(state.iterations());
    state.counters["ratio"] = firstSeconds / secondSeconds;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
}

}  // namespace cubeisles::bench
