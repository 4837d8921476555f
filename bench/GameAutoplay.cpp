// The whole game played by its built-in player: the scene the program builds headless (session, screens,
// ads, the autoplay player missing one shot in ten), on the simulated clock of 1/60 s a frame, until the
// player's level has gone up by the number of levels asked for (100 unless given). It prints how fast the
// game runs against the wall clock, what one frame costs against an empty engine loop timed in the same
// run, and how much the resident memory grew over what the program held before the scene was built.
// It also splits the physics stepping by what the stage is doing: standing (before the shot's blast),
// blast (from the detonation to the stage's end) and after clear (the debris of a cleared island, between
// stages and under the victory popup), and samples how many of the simulated bodies are asleep. From
// frame 3000 on it counts the heap allocations per frame: operator new's, those the physics library,
// SQLite and libcurl made of the system allocator (each allocates from a recycling heap of its own, which
// takes a block from the system only when a size class has none free), the rest, their sum, and apart
// the libraries' requests.
//
//   bench_GameAutoplay [LEVELS] [--baseline | --pairs N]
//
// --baseline plays without what keeps unseen debris cheap (the exact overlap test of trigger pairs,
// debris below the field leaving solid contacts, an island hidden once the camera has left it): the cost
// as it was. --pairs N runs the program itself N times each way, in turn, and prints the ratios of the
// two, pair by pair (their median and range), so that the figures hold when the machine's speed drifts.
//
// A plain program rather than a Google Benchmark: one long run is the measurement, and repeating it inside
// one process would play the same levels on a warm heap.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "data/PlayerData.h"
#include "game/session/GameController.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/UnseenDebris.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/HttpClient.h"
#include "platform/io/PreferenceStore.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "support/AllocationCounter.h"

using namespace cubeisles;

namespace {

constexpr int kDefaultLevels = 100;
// One shot in ten aimed to miss, so that game over, continue and restart are played too.
constexpr const char* kAutoplayOption = "--autoplay=miss-rate:0.1";
constexpr const char* kSeedOption = "1";
// A level takes about 1,500 frames on average over the first hundred; one of repeated game overs several
// times that. Far beyond this the player is stuck, and the run stops rather than spin.
constexpr int kFrameCapPerLevel = 6000;
constexpr int kEmptyLoopFrames = 60000;
// After this many frames the scene's buffers and pools have grown to their working size; allocations
// are counted from here on.
constexpr int kWarmFrames = 3000;

double WallSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Peak resident set so far, in MiB.
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

/// One frame as the program's headless loop runs it: the network settles, then the frame.
void RunFrame(SimulatedClock& clock) {
    HttpClient::Instance().WaitForTransfers(60.0);
    Engine::Loop().RunFrame(clock.NextDelta());
}

struct Shots {
    int Launched = 0, Detonated = 0, Missed = 0;
};

enum class Phase { Standing, Blast, AfterClear, Count };
constexpr const char* kPhaseNames[] = {"standing", "blast", "after clear"};

/// Forwards the frame loop's physics calls to the world, timing each step against the stage's phase.
class TimedStepper : public IPhysicsStepper {
public:
    explicit TimedStepper(IPhysicsStepper& world) : _world(world) {}
    void SyncTransforms() override { _world.SyncTransforms(); }
    void Step(float dt) override {
        const double start = WallSeconds();
        _world.Step(dt);
        Seconds[static_cast<int>(Current)] += WallSeconds() - start;
        ++Steps[static_cast<int>(Current)];
    }
    void DispatchCallbacks() override { _world.DispatchCallbacks(); }

    Phase Current = Phase::Standing;
    double Seconds[static_cast<int>(Phase::Count)] = {};
    long long Steps[static_cast<int>(Phase::Count)] = {};

private:
    IPhysicsStepper& _world;
};

constexpr int kSleepSampleFrames = 30;

struct Arguments {
    int Levels = kDefaultLevels;
    bool Baseline = false;
    int Pairs = 0;
};

bool ParseCount(const char* text, long low, long high, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseArguments(int argc, char** argv, Arguments& out) {
    bool levelsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--baseline") {
            out.Baseline = true;
        } else if (a == "--pairs" && i + 1 < argc) {
            if (!ParseCount(argv[++i], 1, 100, out.Pairs)) return false;
        } else if (!levelsGiven && ParseCount(argv[i], 1, 100000, out.Levels)) {
            levelsGiven = true;
        } else {
            return false;
        }
    }
    return !(out.Baseline && out.Pairs > 0);
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/// The figures a run hands to --pairs, in the last line of its report ("figures: name=value ...").
constexpr const char* kFigureNames[] = {"stepping", "blast",        "standing", "after-clear",
                                        "cpu",      "sim-per-wall", "sleeping", "levels"};
constexpr int kFigureCount = static_cast<int>(sizeof kFigureNames / sizeof *kFigureNames);

/// Runs this program `pairs` times with `--baseline` and without, in turn, and prints the ratio of each
/// figure (this build's over the baseline's) pair by pair.
int ComparePairs(const Arguments& args) {
    std::vector<std::vector<double>> ratios(kFigureCount);
    std::vector<std::vector<double>> now(kFigureCount), before(kFigureCount);
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return 1;
    for (int pair = 0; pair < args.Pairs; ++pair) {
        double figures[2][kFigureCount] = {};
        for (int side = 0; side < 2; ++side) {
            const std::string command =
                self + " " + std::to_string(args.Levels) + (side == 0 ? " --baseline" : "") + " 2>/dev/null";
            FILE* child = ::popen(command.c_str(), "r");
            if (!child) return 1;
            char line[4096];
            std::string last;
            while (std::fgets(line, sizeof line, child)) last = line;
            if (::pclose(child) != 0 || last.rfind("figures:", 0) != 0) {
                std::fprintf(stderr, "a run failed: %s\n", command.c_str());
                return 1;
            }
            for (int i = 0; i < kFigureCount; ++i) {
                const std::string key = std::string(" ") + kFigureNames[i] + "=";
                const std::size_t at = last.find(key);
                if (at != std::string::npos)
                    figures[side][i] = std::strtod(last.c_str() + at + key.size(), nullptr);
            }
        }
        for (int i = 0; i < kFigureCount; ++i) {
            before[i].push_back(figures[0][i]);
            now[i].push_back(figures[1][i]);
            if (figures[0][i] > 0) ratios[i].push_back(figures[1][i] / figures[0][i]);
        }
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    };
    std::printf("GameAutoplay pairs: %d levels, %d pairs, baseline = --baseline, in turn\n", args.Levels,
                args.Pairs);
    std::printf("  %-14s %12s %12s %10s %10s %10s\n", "figure", "baseline", "now", "ratio", "min", "max");
    for (int i = 0; i < kFigureCount; ++i) {
        const auto [low, high] = std::minmax_element(ratios[i].begin(), ratios[i].end());
        std::printf("  %-14s %12.3f %12.3f %10.3f %10.3f %10.3f\n", kFigureNames[i], median(before[i]),
                    median(now[i]), median(ratios[i]), ratios[i].empty() ? 0.0 : *low,
                    ratios[i].empty() ? 0.0 : *high);
    }
    std::printf(
        "  (stepping, blast, standing, after-clear: physics stepping seconds in that phase; cpu: the\n"
        "   whole process; sleeping: per cent of dynamic bodies asleep; medians over the pairs)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: %s [LEVELS] [--baseline | --pairs N]   (levels to play, default %d)\n",
                     argv[0], kDefaultLevels);
        return 2;
    }
    if (args.Pairs > 0) return ComparePairs(args);
    const int levels = args.Levels;

    // A fresh data directory: the run starts from a new player and never touches a real one.
    std::error_code error;
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("cubeisles-bench-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir, error);
    std::filesystem::create_directories(dataDir, error);
    DataDirectory::SetOverride(dataDir);
    Screen::ReportSize(540, 960, false);
    StartSimulatedCalendar();
    PointerInput::Instance().SetRouter(&UiInput::Route);
    PointerInput::Instance().Cancelled.SubscribeForever(&UiInput::CancelAll);

    // The yardstick: the same loop with nothing in the scene.
    SimulatedClock clock;
    const double emptyStart = WallSeconds();
    for (int i = 0; i < kEmptyLoopFrames; ++i) RunFrame(clock);
    const double emptySeconds = WallSeconds() - emptyStart;
    Engine::Reset();
    const double baselineMiB = PeakResidentMiB();

    Shots shots;
    Subscription launched =
        ProjectileBehaviour::Launched.Subscribe([&shots](ProjectileBehaviour*) { ++shots.Launched; });
    Subscription detonated =
        ProjectileBehaviour::Detonated.Subscribe([&shots](ProjectileBehaviour*) { ++shots.Detonated; });
    Subscription missed =
        ProjectileBehaviour::Missed.Subscribe([&shots](ProjectileBehaviour*) { ++shots.Missed; });

    FrameLoop& loop = Engine::Loop();
    const double buildStart = WallSeconds();
    // The options the program takes from `cubeisles --headless --autoplay=miss-rate:0.1 --seed 1`: among
    // them the ad network's simulated viewer, without which a rewarded video on the game-over popup
    // waits for a close button nobody presses.
    const CommandLine cl = CommandLine::Parse({"--headless", kAutoplayOption, "--seed", kSeedOption});
    const GameSceneOptions options = GameSceneOptions::FromCommandLine(cl);
    if (args.Baseline) {
        PhysicsWorld::Instance().SetExactTriggerOverlap(false);
        UnseenDebris::SetRests(false);
        PhysicsWorld::Instance().SetSleepSettings({0.5f, 0.5f, 2.0f, true});
    }
    BuildGameScene(options);
    const double buildSeconds = WallSeconds() - buildStart;

    TimedStepper stepper(PhysicsWorld::Instance());
    loop.SetPhysics(&stepper);
    Subscription blasted = ProjectileBehaviour::Detonated.Subscribe(
        [&stepper](ProjectileBehaviour*) { stepper.Current = Phase::Blast; });
    Subscription cleared = GameController::StageCompleted.Subscribe(
        [&stepper](const std::string&, int, int, ProgressStatus) { stepper.Current = Phase::AfterClear; });
    Subscription started =
        GameController::StageStarted.Subscribe([&stepper] { stepper.Current = Phase::Standing; });
    long long bodySamples = 0, sleepingSamples = 0;
    // What the world holds at the samples, by phase: counts that stand for the stepping's work and,
    // unlike its time, do not move with the machine's load.
    struct Work {
        long long Samples = 0, AwakeBodies = 0, Pairs = 0, Touching = 0;
    } work[static_cast<int>(Phase::Count)];

    // The player record is read on the first frames; the target counts from the level it starts at.
    const std::int64_t frameCap = static_cast<std::int64_t>(levels) * kFrameCapPerLevel;
    std::int64_t frames = 0;
    const double playStart = WallSeconds();
    RunFrame(clock);
    ++frames;
    const int firstLevel = PlayerData::Instance().Level();
    const int targetLevel = firstLevel + levels;
    bench::AllocationSnapshot atWarm;
    std::int64_t warmFrame = -1;
    while (frames < frameCap && !loop.QuitRequested() && PlayerData::Instance().Level() < targetLevel) {
        if (frames == kWarmFrames) {
            warmFrame = frames;
            atWarm = bench::AllocationSnapshot::Take();
        }
        RunFrame(clock);
        ++frames;
        if (frames % kSleepSampleFrames == 0) {
            const PhysicsStats physics = PhysicsWorld::Instance().Stats();
            const int phase = static_cast<int>(stepper.Current);
            ++work[phase].Samples;
            work[phase].AwakeBodies += physics.AwakeBodies;
            work[phase].Pairs += physics.OverlappingPairs;
            work[phase].Touching += physics.TouchingManifolds;
            bodySamples += physics.DynamicBodies;
            sleepingSamples += physics.SleepingDynamicBodies;
        }
    }
    const double playSeconds = WallSeconds() - playStart;
    const bench::AllocationSnapshot counted =
        warmFrame >= 0 ? bench::AllocationSnapshot::Take().Since(atWarm) : bench::AllocationSnapshot{};
    const int lastLevel = PlayerData::Instance().Level();
    const double peakMiB = PeakResidentMiB();

    loop.SetPhysics(&PhysicsWorld::Instance());
    blasted.Reset();
    cleared.Reset();
    started.Reset();
    launched.Reset();
    detonated.Reset();
    missed.Reset();
    loop.SendApplicationQuit();
    Engine::Reset();
    PreferenceStore::CloseCurrent();
    std::filesystem::remove_all(dataDir, error);

    const double gameSeconds = static_cast<double>(frames) / 60.0;
    const double framesPerSecond = static_cast<double>(frames) / playSeconds;
    const double gameFrameMicros = 1e6 * playSeconds / static_cast<double>(frames);
    const double emptyFrameMicros = 1e6 * emptySeconds / kEmptyLoopFrames;
    const bool reached = lastLevel >= targetLevel;

    std::printf("GameAutoplay: the game headless, built-in player (miss rate %.2f, seed %llu)\n",
                static_cast<double>(cl.MissRate), static_cast<unsigned long long>(cl.Seed.value_or(0)));
    std::printf("  %-34s %14d  (level %d to %d%s)\n", "levels played", lastLevel - firstLevel, firstLevel,
                lastLevel, reached ? "" : ", frame cap hit before the target");
    std::printf("  %-34s %14lld\n", "frames", static_cast<long long>(frames));
    std::printf("  %-34s %14.1f\n", "simulated game seconds", gameSeconds);
    std::printf("  %-34s %14.2f\n", "wall seconds (play)", playSeconds);
    std::printf("  %-34s %14.2f\n", "wall seconds (scene build)", buildSeconds);
    std::printf("  %-34s %14.1f\n", "simulated seconds per real second", gameSeconds / playSeconds);
    std::printf("  %-34s %14.0f\n", "frames per wall second", framesPerSecond);
    std::printf("  %-34s %14.1f\n", "wall us per game frame", gameFrameMicros);
    std::printf("  %-34s %14.2f  (%d frames)\n", "wall us per empty-loop frame", emptyFrameMicros,
                kEmptyLoopFrames);
    std::printf("  %-34s %14.0f\n", "game frame / empty frame", gameFrameMicros / emptyFrameMicros);
    std::printf("  %-34s %14d\n", "shots launched", shots.Launched);
    std::printf("  %-34s %14d\n", "detonations", shots.Detonated);
    std::printf("  %-34s %14d\n", "misses", shots.Missed);
    double stepSeconds = 0;
    for (double phase : stepper.Seconds) stepSeconds += phase;
    std::printf("  %-34s %14.1f%%\n", "physics stepping share of play", 100.0 * stepSeconds / playSeconds);
    for (int i = 0; i < static_cast<int>(Phase::Count); ++i)
        std::printf(
            "  %-34s %14.1f%%  (%lld steps, %.1f us a step)\n",
            (std::string("  stepping: ") + kPhaseNames[i]).c_str(),
            stepSeconds > 0 ? 100.0 * stepper.Seconds[i] / stepSeconds : 0.0, stepper.Steps[i],
            stepper.Steps[i] ? 1e6 * stepper.Seconds[i] / static_cast<double>(stepper.Steps[i]) : 0.0);
    for (int i = 0; i < static_cast<int>(Phase::Count); ++i) {
        const double n = work[i].Samples ? static_cast<double>(work[i].Samples) : 1.0;
        std::printf("  %-34s %8.0f awake %8.0f pairs %8.0f touching\n",
                    (std::string("  world when ") + kPhaseNames[i]).c_str(),
                    static_cast<double>(work[i].AwakeBodies) / n, static_cast<double>(work[i].Pairs) / n,
                    static_cast<double>(work[i].Touching) / n);
    }
    std::printf(
        "  %-34s %14.1f%%  (sampled every %d frames)\n", "sleeping share of dynamic bodies",
        bodySamples ? 100.0 * static_cast<double>(sleepingSamples) / static_cast<double>(bodySamples) : 0.0,
        kSleepSampleFrames);
    if (warmFrame >= 0) {
        const double measured = static_cast<double>(frames - warmFrame);
        const auto perFrame = [measured](std::uint64_t count) {
            return static_cast<double>(count) / measured;
        };
        std::printf("  %-34s %14.2f  (after frame %d; every malloc)\n", "heap allocations per frame",
                    perFrame(counted.Mallocs), kWarmFrames);
        std::printf("  %-34s %14.2f\n", "  of operator new", perFrame(counted.OperatorNew));
        // The physics library, SQLite and libcurl allocate beside operator new, each from a heap of its
        // own: only what a heap takes from the system is a heap allocation of the frame.
        std::printf("  %-34s %14.2f\n", "  of the physics library", perFrame(counted.Physics.System));
        std::printf("  %-34s %14.2f\n", "  of SQLite", perFrame(counted.Sqlite.System));
        std::printf("  %-34s %14.2f\n", "  of libcurl", perFrame(counted.Curl.System));
        std::printf("  %-34s %14.2f  (name resolution, ...)\n", "  of the other libraries",
                    perFrame(counted.OtherLibraries()));
        std::printf("  %-34s %14.2f  (served from its free lists)\n", "physics library requests per frame",
                    perFrame(counted.Physics.Requests));
        std::printf("  %-34s %14.2f\n", "SQLite requests per frame", perFrame(counted.Sqlite.Requests));
        std::printf("  %-34s %14.2f\n", "libcurl requests per frame", perFrame(counted.Curl.Requests));
        std::printf("  %-34s %14.1f\n", "physics heap reserved, MiB",
                    static_cast<double>(PhysicsHeap::ReservedBytes()) / (1024.0 * 1024.0));
    }
    std::printf("  %-34s %14.1f\n", "peak RSS before the scene, MiB", baselineMiB);
    std::printf("  %-34s %14.1f\n", "peak RSS at the end, MiB", peakMiB);
    std::printf("  %-34s %14.1f\n", "peak RSS growth over baseline, MiB", peakMiB - baselineMiB);
    const double sleeping =
        bodySamples ? 100.0 * static_cast<double>(sleepingSamples) / static_cast<double>(bodySamples) : 0.0;
    std::printf(
        "figures: stepping=%.4f blast=%.4f standing=%.4f after-clear=%.4f cpu=%.4f sim-per-wall=%.3f "
        "sleeping=%.3f levels=%d\n",
        stepSeconds, stepper.Seconds[static_cast<int>(Phase::Blast)],
        stepper.Seconds[static_cast<int>(Phase::Standing)],
        stepper.Seconds[static_cast<int>(Phase::AfterClear)], ProcessCpuSeconds(), gameSeconds / playSeconds,
        sleeping, lastLevel - firstLevel);
    return reached ? 0 : 1;
}
