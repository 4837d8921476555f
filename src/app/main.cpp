// Entry point: reads the command line, builds the scene and runs the frame loop headless or in a window.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/DesktopRun.h"
#include "app/NavLoadingOverlay.h"
#include "app/NavigationDemo.h"
#include "app/UiDemo.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DataDirectory.h"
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
    // Until the game scene exists, every run shows the demonstration.
    auto buildScene = [autoplay = cl.Autoplay, worldOnly = cl.WorldOnly] {
        DemoScene::Build(autoplay);
        if (worldOnly) return;
        AddUiDemo();
        AddNavigationDemo();
    };
    // Presses go to the topmost UI target first; what the UI does not take reaches the world.
    PointerInput::Instance().SetRouter(&UiInput::Route);
    PointerInput::Instance().Cancelled.Subscribe(&UiInput::CancelAll);

    // A headless run that wants a picture draws into a hidden window on the simulated clock.
    if (!cl.Headless || !cl.ScreenshotFile.empty()) return RunDesktop(cl, buildScene, cl.Headless);

    FrameLoop& loop = Engine::Loop();
    SimulatedClock clock;
    buildScene();
    for (int i = 0; i < cl.Frames && !loop.QuitRequested(); ++i) loop.RunFrame(clock.NextDelta());
    loop.SendApplicationQuit();
    Engine::Reset();
    return 0;
}
