// Entry point: reads the command line, builds the scene and runs the frame loop headless or in a window.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AdsDemo.h"
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/DesktopRun.h"
#include "app/GameScene.h"
#include "app/InputRecording.h"
#include "app/LanguageAndLinks.h"
#include "app/NavLoadingOverlay.h"
#include "app/NavigationDemo.h"
#include "app/SimulatedCalendar.h"
#include "app/UiDemo.h"
#include "data/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/core/SharedRandom.h"
#include "platform/core/SimulatedFrameCost.h"
#include "platform/core/Time.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/DateTime.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Settings.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Screen.h"
#include "platform/render/VideoPlayer.h"
#include "platform/ui/UiInput.h"
#include "runtime/QorLog.h"

using namespace cubeisles;

int main(int argc, char** argv) {
    CommandLine cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "cubeisles: %s (see --help)\n", cl.Error.c_str());
        return 2;
    }
    if (cl.ShowHelp) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }
    // A path that cannot serve stops the run here, before the first frame, rather than after it.
    if (const std::string problem = cl.CheckPaths(); !problem.empty()) {
        std::fprintf(stderr, "cubeisles: %s\n", problem.c_str());
        return 2;
    }
    // A replay is refused before anything runs when its file cannot be played; the run then repeats the
    // recorded setup.
    std::optional<InputRecording> replay;
    if (!cl.ReplayFile.empty()) {
        std::string error;
        replay = InputRecording::Load(cl.ReplayFile, error);
        if (!replay) {
            std::fprintf(stderr, "cubeisles: %s\n", error.c_str());
            return 2;
        }
        cl.Seed = replay->Header.Seed;
        cl.Width = replay->Header.Width;
        cl.Height = replay->Header.Height;
        cl.Autoplay = replay->Header.Autoplay;
        cl.MissRate = replay->Header.MissRate;
    }
    InputRecorder recorder;
    if (!cl.RecordFile.empty()) {
        std::string error;
        if (!recorder.Open(cl.RecordFile, error)) {
            std::fprintf(stderr, "cubeisles: %s\n", error.c_str());
            return 2;
        }
    }
    if (!cl.DataDir.empty()) DataDirectory::SetOverride(cl.DataDir);
    // Another content folder brings its own settings, unless a settings file is named as well.
    if (!cl.SettingsFile.empty())
        Settings::SetFile(cl.SettingsFile);
    else if (!cl.ContentDir.empty())
        Settings::SetFile(std::filesystem::path(cl.ContentDir) / Settings::kFileName);
    if (!cl.ContentDir.empty())
        PhysicsLayers::LoadFile(std::filesystem::path(cl.ContentDir) / "physics" / "layers.json");
    QorLog::IsDebugModeOn = cl.DebugLog;
    ChooseTextLanguage(cl);
    InstallUrlOpener(cl);
    // A window never waits for a promotion clip's decoder; a headless run shows the same frames every time.
    VideoPlayer::SetExactTiming(cl.Headless);
    Screen::ReportSize(cl.Width, cl.Height, replay && replay->Header.FullScreen);
    SimulatedFrameCost::Set(cl.FrameCostMs, static_cast<long long>(cl.Width) * cl.Height);
    // A recorded window run keeps a calendar that starts at the wall clock's date and moves with the
    // frames' real time, so that its replay sees the same dates on the same frames.
    RecordingHeader header;
    header.CalendarStart = SimulatedCalendarStart();
    if (replay) {
        header.CalendarStart = replay->Header.CalendarStart;
        StartSimulatedCalendar(header.CalendarStart);
    } else if (cl.Headless) {
        StartSimulatedCalendar();
    } else if (!cl.RecordFile.empty()) {
        header.CalendarStart = DateTime::UtcNow().Ticks();
        StartSimulatedCalendar(header.CalendarStart);
    }
    // What is shown and played draws from one source: --seed repeats a run, a headless run repeats
    // without one too (from the fixed seed), and a window run without one plays out differently (its
    // recording keeps the seed the OS gave).
    if (cl.Seed)
        SharedRandom::Seed(*cl.Seed);
    else if (replay && replay->Header.OsSeed)
        SharedRandom::Seed(*replay->Header.OsSeed);
    else if (!cl.Headless)
        header.OsSeed = SharedRandom::SeedFromOs();
    header.Seed = cl.Seed;
    header.Autoplay = cl.Autoplay;
    header.MissRate = cl.MissRate;
    // The game, unless the engine demonstration was asked for.
    // Content with nothing to play ends the run before its first frame, with a failure status.
    bool unplayable = false;
    auto buildScene = [&cl, &recorder, &header, &unplayable, autoplay = cl.Autoplay,
                       worldOnly = cl.WorldOnly] {
        if (!cl.RecordFile.empty()) recorder.Begin(header);
        if (!cl.Demo) {
            if (!BuildGameScene(GameSceneOptions::FromCommandLine(cl))) {
                unplayable = true;
                Engine::Loop().RequestQuit();
            }
            return;
        }
        DemoScene::Build(autoplay);
        if (worldOnly) return;
        AddUiDemo();
        AddNavigationDemo();
        AddAdsDemo(cl);
    };
    // Presses go to the topmost UI target first; what the UI does not take reaches the world.
    PointerInput::Instance().SetRouter(&UiInput::Route);
    PointerInput::Instance().Cancelled.SubscribeForever(&UiInput::CancelAll);

    // A headless run that wants a picture draws into a hidden window on the simulated clock.
    if (!cl.Headless || !cl.ScreenshotFile.empty()) {
        const int status = RunDesktop(cl, buildScene, cl.Headless);
        return unplayable ? 2 : status;
    }

    FrameLoop& loop = Engine::Loop();
    if (replay) {
        buildScene();
        if (unplayable) {
            Engine::Reset();
            return 2;
        }
        bool left = false;
        for (const RecordedFrame& frame : replay->Frames) {
            if (loop.QuitRequested()) break;
            // Queued first: a window that loses the focus abandons the gestures before it tells the scene.
            QueueInput(frame);
            ApplyBeforeFrame(frame);
            HttpClient::Instance().WaitForTransfers(60.0);
            loop.RunFrame(frame.RealDelta);
            // The game delta follows from the real one and the game's own time scale: a difference means
            // the replay no longer plays what was recorded.
            if (!left && Time::DeltaTime() != frame.GameDelta) {
                left = true;
                std::fprintf(stderr,
                             "cubeisles: the replay left the recording at frame %llu (game delta %.9g, "
                             "recorded %.9g)\n",
                             static_cast<unsigned long long>(frame.Frame),
                             static_cast<double>(Time::DeltaTime()), static_cast<double>(frame.GameDelta));
            }
        }
        loop.SendApplicationQuit();
        Engine::Reset();
        return left ? 1 : 0;
    }
    SimulatedClock clock;
    buildScene();
    if (unplayable) {
        Engine::Reset();
        return 2;
    }
    constexpr int kFramesAfterLastLevel = 90;
    int framesLeft = -1;
    std::size_t nextToggle = 0;
    bool paused = false;
    for (int i = 0; i < cl.Frames && !loop.QuitRequested(); ++i) {
        // On the simulated clock a request must not finish "sooner" on a faster machine: the network
        // settles before every frame (every request has a time limit), so the same run hands back the
        // same answers on the same frames.
        HttpClient::Instance().WaitForTransfers(60.0);
        if (nextToggle < cl.PauseToggles.size() && cl.PauseToggles[nextToggle] == i) {
            ++nextToggle;
            paused = !paused;
            loop.SendApplicationPause(paused);
        }
        loop.RunFrame(SimulatedFrameCost::Stretch(clock.NextDelta()));
        // Reaching the level ends the run a little later, once the victory has been paid and shown.
        if (cl.UntilLevel > 0 && !cl.Demo && PlayerData::Instance().Level() >= cl.UntilLevel &&
            framesLeft < 0)
            framesLeft = kFramesAfterLastLevel;
        if (framesLeft >= 0 && framesLeft-- == 0) break;
    }
    loop.SendApplicationQuit();
    Engine::Reset();
    return 0;
}
