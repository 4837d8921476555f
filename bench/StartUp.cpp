// Start-up to the first headless frame, and what reading the island catalogue costs in it. The program
// reads each design's outline at start-up and the whole design when a level needs it; the former start-up
// read every design whole. Both readings of the shipped catalogue are timed in turn in this run, then the
// first start-up of this process (scene build and first frame, the designs of the first stages read in
// full within it) once, since later ones find those designs read already. The former start-up is taken
// as this one with the outlines' reading replaced by the whole catalogue's. Last, the program beside this
// one is started as a whole process, headless to its first frame and with --help (loading, relocation and
// static set-up alone), in turn, and the CPU time of each is taken from the system's accounting.
//
//   bench_StartUp [ROUNDS]   (rounds of the two readings and of the two processes, 10 unless given)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "game/world/IslandTemplateFile.h"
#include "platform/core/Engine.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/HttpClient.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"

using namespace cubeisles;

namespace {

double WallSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

template <class Read>
double Timed(Read read, std::size_t& designs) {
    const double start = WallSeconds();
    designs = read().size();
    return WallSeconds() - start;
}

/// CPU seconds (user and system) of one run of `program` with `args`, its output thrown away; -1 when it
/// could not be run.
double ProcessCpuSeconds(const std::string& program, std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);  // else the child's first write hands this process's buffered lines on again
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 10;
    if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
    const std::filesystem::path islands = std::filesystem::path(CUBEISLES_CONTENT_DIR) / "islands";
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("cubeisles_startup_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    DataDirectory::SetOverride(dataDir);
    Screen::ReportSize(540, 960, false);
    StartSimulatedCalendar();
    PointerInput::Instance().SetRouter(&UiInput::Route);

    // The start-up first, on files as cold as this process finds them; the readings then run warm.
    const double startStart = WallSeconds();
    BuildGameScene(GameSceneOptions::FromCommandLine(CommandLine::Parse({"--headless", "--seed", "1"})));
    HttpClient::Instance().WaitForTransfers(60.0);
    Engine::Loop().RunFrame(1.0f / 60.0f);
    const double startUp = WallSeconds() - startStart;
    const std::size_t readAtStart = CompletedIslandTemplateCount();

    std::vector<double> whole, outlines;
    std::size_t designs = 0, outlined = 0;
    for (int i = 0; i < rounds; ++i) {
        whole.push_back(Timed([&] { return LoadIslandTemplates(islands); }, designs));
        outlines.push_back(Timed([&] { return LoadIslandOutlines(islands); }, outlined));
    }
    const double wholeS = Median(whole), outlineS = Median(outlines);
    const double former = startUp - outlineS + wholeS;

    std::printf("StartUp: %zu designs (%zu outlines), %d rounds of each reading\n", designs, outlined,
                rounds);
    std::printf("  %-44s %10.2f ms\n", "start-up to the first headless frame", startUp * 1e3);
    std::printf("  %-44s %10zu\n", "designs read whole within it", readAtStart);
    std::printf("  %-44s %10.2f ms\n", "the catalogue read whole (median)", wholeS * 1e3);
    std::printf("  %-44s %10.2f ms\n", "the catalogue read as outlines (median)", outlineS * 1e3);
    std::printf("  %-44s %10.3f\n", "outlines / whole", outlineS / wholeS);
    std::printf("  %-44s %10.2f ms\n", "former start-up (whole catalogue instead)", former * 1e3);
    std::printf("  %-44s %10.3f\n", "start-up / former start-up", startUp / former);
    Engine::Loop().SendApplicationQuit();
    Engine::Reset();

    // The program beside this benchmark, started whole: what loading its libraries costs shows in --help.
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cubeisles").string();
    const std::string processData = (dataDir / "process").string();
    std::filesystem::create_directories(processData);
    std::vector<double> firstFrame, help;
    for (int i = 0; i < rounds; ++i) {
        firstFrame.push_back(ProcessCpuSeconds(
            program, {"--headless", "--frames", "1", "--seed", "1", "--data-dir", processData}));
        help.push_back(ProcessCpuSeconds(program, {"--help"}));
    }
    if (*std::min_element(firstFrame.begin(), firstFrame.end()) < 0 ||
        *std::min_element(help.begin(), help.end()) < 0) {
        std::printf("  %s could not be run\n", program.c_str());
    } else {
        const double firstS = Median(firstFrame), helpS = Median(help);
        std::printf("  %-44s %10.2f ms\n", "process to the first headless frame (CPU)", firstS * 1e3);
        std::printf("  %-44s %10.2f ms\n", "process with --help alone (CPU)", helpS * 1e3);
        std::printf("  %-44s %10.3f\n", "--help / first headless frame", helpS / firstS);
    }
    std::filesystem::remove_all(dataDir);
    return 0;
}
