// A promotion clip playing in its card over a standing stage, against the same stage without one: the
// real scene, headless on the simulated clock, nobody touching it. The clip (360 x 480 in the card,
// looping) is made here with the ffmpeg tool. The simulated clock runs far faster than a screen, so the
// player is told to wait for every frame due (as a headless run does): each of the clip's frames is then
// decoded, scaled and handed over once, as at 60 frames a second on a phone. Reported per frame: this
// thread's CPU time (what the frame loop pays: taking the frame and putting it into the card's picture),
// the process's CPU time (the decoder's worker too) and the heap allocations, each the median of five
// measures, alternating with the standing stage's, in the same run.
//
//   bench_PromotionPlayback

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "game/screens/CrossPromotionElement.h"
#include "game/screens/CrossPromotionVideoElement.h"
#include "gamemaster/QorGmCrossPromotion.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/HttpClient.h"
#include "platform/render/Screen.h"
#include "platform/render/VideoPlayer.h"
#include "platform/ui/UiInput.h"
#include "support/AllocationCounter.h"
#include "support/PairedTiming.h"

using namespace cubeisles;

namespace {

constexpr int kSettleFrames = 900;     // start-up, the first ads loaded, the banner up
constexpr int kMeasuredFrames = 1800;  // 30 s of game time

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void RunFrame(SimulatedClock& clock) {
    HttpClient::Instance().WaitForTransfers(60.0);
    Engine::Loop().RunFrame(clock.NextDelta());
}

struct Cost {
    double ThreadMs = 0;
    double ProcessMs = 0;
    double Allocations = 0;
    int FramesShown = 0;
};

/// Builds the game, lets it settle, optionally starts the clip in the promotion card, and measures.
Cost Measure(const std::filesystem::path& dataDir, const std::string& clip) {
    std::filesystem::remove_all(dataDir);
    DataDirectory::SetOverride(dataDir);
    SimulatedClock clock;
    BuildGameScene(GameSceneOptions::FromCommandLine(CommandLine::Parse({"--headless", "--seed", "1"})));
    for (int i = 0; i < kSettleFrames; ++i) RunFrame(clock);
    CrossPromotionElement* element = CrossPromotionElement::Registered();
    if (!clip.empty() && element) {
        element->_showSeconds = 0;  // stays on screen for the whole measure
        // What the module says once a promotion's clip is cached.
        CrossPromotionData promotion;
        promotion.Id = "101";
        promotion.GameName = "Stack Rush";
        promotion.CachedVideoLocalPath = clip;
        QorGmCrossPromotion::Initialized.Raise();
        QorGmCrossPromotion::CrossPromotionIsReady.Raise(promotion);
        for (int i = 0; i < 600 && !element->PanelActive(); ++i) RunFrame(clock);
        if (!element->PanelActive()) std::fprintf(stderr, "the promotion did not come on screen\n");
    }
    const std::uint64_t before = bench::AllocationCount();
    const double thread = bench::ThreadSeconds();
    const double process = ProcessSeconds();
    for (int i = 0; i < kMeasuredFrames; ++i) RunFrame(clock);
    Cost cost;
    cost.ThreadMs = (bench::ThreadSeconds() - thread) * 1000.0 / kMeasuredFrames;
    cost.ProcessMs = (ProcessSeconds() - process) * 1000.0 / kMeasuredFrames;
    cost.Allocations = static_cast<double>(bench::AllocationCount() - before) / kMeasuredFrames;
    if (element && !clip.empty())
        if (auto* video = element->_crossPromotionVideoElement.Get(); video && video->Player())
            cost.FramesShown = video->Player()->FramesShown();
    Engine::Loop().SendApplicationQuit();
    Engine::Reset();
    return cost;
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubeisles_promotion_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string clip = (dir / "101.mp4").string();
    // The development server's clip: a white square swinging across a red field, 2 s at 15 frames a second.
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i color=c=0xF25C54:s=180x240:r=15:d=2 -f lavfi -i "
        "color=c=white:s=56x56:r=15:d=2 "
        "-filter_complex \"[0][1]overlay=x='(W-w)*(0.5+0.5*sin(2*PI*t/2))':y='(H-h)/2':shortest=1\" "
        "-c:v mpeg4 -q:v 5 -pix_fmt yuv420p -an '" +
        clip + "' </dev/null";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "the ffmpeg tool is needed to make the clip\n");
        return 1;
    }
    Screen::ReportSize(540, 960, false);
    StartSimulatedCalendar();
    PointerInput::Instance().SetRouter(&UiInput::Route);
    VideoPlayer::SetExactTiming(true);

    constexpr int kRounds = 5;
    std::vector<Cost> standing, playing;
    for (int round = 0; round < kRounds; ++round) {
        standing.push_back(Measure(dir / "standing", ""));
        playing.push_back(Measure(dir / "playing", clip));
    }
    auto median = [](std::vector<Cost> costs, double Cost::*field) {
        std::sort(costs.begin(), costs.end(),
                  [&](const Cost& a, const Cost& b) { return a.*field < b.*field; });
        return costs[costs.size() / 2].*field;
    };
    const double baseThread = median(standing, &Cost::ThreadMs),
                 playThread = median(playing, &Cost::ThreadMs);
    const double baseProcess = median(standing, &Cost::ProcessMs),
                 playProcess = median(playing, &Cost::ProcessMs);
    std::printf(
        "promotion clip playing over a standing stage, %d frames after %d of start-up, median of %d\n",
        kMeasuredFrames, kSettleFrames, kRounds);
    std::printf("  frame loop CPU per frame   %.4f ms (standing %.4f ms, %.2fx)\n", playThread, baseThread,
                playThread / baseThread);
    std::printf(
        "  process CPU per frame      %.4f ms (standing %.4f ms, %.2fx; the decoder's worker included)\n",
        playProcess, baseProcess, playProcess / baseProcess);
    std::printf("  heap allocations per frame %.2f (standing %.2f)\n", median(playing, &Cost::Allocations),
                median(standing, &Cost::Allocations));
    std::printf("  clip frames shown          %d of the %d due in %d game frames\n",
                playing.back().FramesShown, kMeasuredFrames / 4, kMeasuredFrames);
    std::filesystem::remove_all(dir);
    return 0;
}
