// A stage of the game standing while the player looks at it: the real scene (session, screens, HUD with
// its hint hand, the ad stack with its banner), headless on the simulated clock, nobody touching it. After
// the start-up has settled it counts the heap allocations per frame (operator new's and, apart, the
// libraries'), which a standing stage should not make, and the cost of a frame against an empty engine
// loop timed in the same run. The physics library, SQLite and libcurl are each served by a recycling heap
// of their own: what a heap still takes from the system counts in the total beside operator new's.
//
//   bench_GameStageIdle

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/HttpClient.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "support/AllocationCounter.h"

using namespace cubeisles;

namespace {

constexpr int kSettleFrames = 900;     // start-up, the first ads loaded, the banner up
constexpr int kMeasuredFrames = 1800;  // 30 s of standing

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RunFrame(SimulatedClock& clock) {
    HttpClient::Instance().WaitForTransfers(60.0);
    Engine::Loop().RunFrame(clock.NextDelta());
}

}  // namespace

int main() {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("cubeisles_idle_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    DataDirectory::SetOverride(dataDir);
    Screen::ReportSize(540, 960, false);
    StartSimulatedCalendar();
    PointerInput::Instance().SetRouter(&UiInput::Route);

    SimulatedClock clock;
    double start = WallSeconds();
    for (int i = 0; i < kMeasuredFrames; ++i) RunFrame(clock);
    const double emptyMs = (WallSeconds() - start) * 1000.0 / kMeasuredFrames;
    Engine::Reset();

    BuildGameScene(GameSceneOptions::FromCommandLine(CommandLine::Parse({"--headless", "--seed", "1"})));
    for (int i = 0; i < kSettleFrames; ++i) RunFrame(clock);
    const bench::AllocationSnapshot before = bench::AllocationSnapshot::Take();
    start = WallSeconds();
    for (int i = 0; i < kMeasuredFrames; ++i) RunFrame(clock);
    const double frameMs = (WallSeconds() - start) * 1000.0 / kMeasuredFrames;
    const bench::AllocationSnapshot counted = bench::AllocationSnapshot::Take().Since(before);

    std::printf("standing stage, %d frames after %d of start-up\n", kMeasuredFrames, kSettleFrames);
    const auto perFrame = [](std::uint64_t count) { return static_cast<double>(count) / kMeasuredFrames; };
    std::printf("  heap allocations per frame   %.2f  (every malloc of the process)\n",
                perFrame(counted.Mallocs));
    std::printf("    of operator new            %.2f\n", perFrame(counted.OperatorNew));
    std::printf("    of the physics library     %.2f\n", perFrame(counted.Physics.System));
    std::printf("    of SQLite                  %.2f\n", perFrame(counted.Sqlite.System));
    std::printf("    of libcurl                 %.2f\n", perFrame(counted.Curl.System));
    std::printf("    of the other libraries     %.2f  (name resolution, ...)\n",
                perFrame(counted.OtherLibraries()));
    // Each of these libraries allocates from a recycling heap of its own: only what a heap takes from
    // the system is a heap allocation of the frame.
    const auto served = [&](const char* name, bench::HeapCount count) {
        std::printf("  %-28s %.2f per frame, served from its heap's free lists but %.2f\n", name,
                    perFrame(count.Requests), perFrame(count.System));
    };
    served("physics library requests", counted.Physics);
    served("SQLite requests", counted.Sqlite);
    served("libcurl requests", counted.Curl);
    std::printf("  wall time per frame          %.4f ms (empty engine loop %.5f ms, %.0fx)\n", frameMs,
                emptyMs, frameMs / emptyMs);
    Engine::Loop().SendApplicationQuit();
    Engine::Reset();
    std::filesystem::remove_all(dataDir);
    return 0;
}
