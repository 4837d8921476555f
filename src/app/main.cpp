// Entry point: reads the command line, builds the scene and runs the frame loop headless or in a window.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AdsDemo.h"
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/DesktopRun.h"
#include "app/GameScene.h"
#include "app/NavLoadingOverlay.h"
#include "app/NavigationDemo.h"
#include "app/SimulatedCalendar.h"
#include "app/UiDemo.h"
#include "data/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/core/SharedRandom.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Settings.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "runtime/QorLog.h"

using namespace cubeisles;

int main(int argc, char** argv) {
    CommandLine cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "cubeisles: %s\n%s", cl.Error.c_str(), CommandLine::HelpText());
        return 2;
    }
    if (cl.ShowHelp) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }
    if (!cl.DataDir.empty()) DataDirectory::SetOverride(cl.DataDir);
    if (!cl.SettingsFile.empty()) Settings::SetFile(cl.SettingsFile);
    if (!cl.ContentDir.empty())
        PhysicsLayers::LoadFile(std::filesystem::path(cl.ContentDir) / "physics" / "layers.json");
    QorLog::IsDebugModeOn = cl.DebugLog;
    Screen::ReportSize(cl.Width, cl.Height, false);
    if (cl.Headless) StartSimulatedCalendar();
    // What is shown and played draws from one source: --seed repeats a run, a headless run repeats
    // without one too (from the fixed seed), and a window run without one plays out differently.
    if (cl.Seed)
        SharedRandom::Seed(*cl.Seed);
    else if (!cl.Headless)
        SharedRandom::SeedFromOs();
    // The game, unless the engine demonstration was asked for.
    auto buildScene = [&cl, autoplay = cl.Autoplay, worldOnly = cl.WorldOnly] {
        if (!cl.Demo) {
            BuildGameScene(GameSceneOptions::FromCommandLine(cl));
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
    if (!cl.Headless || !cl.ScreenshotFile.empty()) return RunDesktop(cl, buildScene, cl.Headless);

    FrameLoop& loop = Engine::Loop();
    SimulatedClock clock;
    buildScene();
    constexpr int kFramesAfterLastLevel = 90;
    int framesLeft = -1;
    for (int i = 0; i < cl.Frames && !loop.QuitRequested(); ++i) {
        // On the simulated clock a request must not finish "sooner" on a faster machine: the network
        // settles before every frame, so the same run hands back the same answers on the same frames.
        HttpClient::Instance().WaitForTransfers(60.0);
        loop.RunFrame(clock.NextDelta());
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
