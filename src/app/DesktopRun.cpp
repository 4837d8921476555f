#include "app/DesktopRun.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/core/SimulatedFrameCost.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/KeyboardInput.h"
#include "platform/io/HttpClient.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace cubeisles {
namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int RunDesktop(const CommandLine& cl, const std::function<void()>& buildScene, bool hidden) {
    DesktopWindow window;
    WindowSettings ws;
    ws.Width = cl.Width;
    ws.Height = cl.Height;
    ws.Hidden = hidden;
    ws.VSync = !hidden && Screen::VSyncCount() > 0;
    if (!window.Open(ws)) {
        std::fprintf(stderr, "cubeisles: no window could be opened (is there a display? try --headless)\n");
        return 1;
    }
    auto backend = GlRenderBackend::Create();
    if (!backend) {
        std::fprintf(stderr, "cubeisles: the OpenGL ES renderer could not start on %s\n",
                     window.Describe().c_str());
        window.Close();
        return 1;
    }
    Renderer& renderer = Renderer::Instance();
    renderer.SetBackend(std::move(backend));

    // A visible window plays sound on the machine's device; a hidden one (a headless picture) keeps the
    // silent recorder, as every headless run does.
    MixerAudioBackend mixer;
    if (!hidden && mixer.Open()) Audio::SetBackend(&mixer);

    FrameLoop& loop = Engine::Loop();
    Subscription keys = KeyboardInput::Instance().KeyDown.Subscribe([&](Key k) {
        if (k == Key::Escape) loop.RequestQuit();
        if (k == Key::F11) window.SetFullScreen(!Screen::FullScreen());
    });
    buildScene();

    // The finished frame (world and UI) is read for the picture, then shown, in the present stage.
    bool shootThisFrame = false, shot = false, shotWritten = false;
    Subscription present = loop.PresentStage.Subscribe([&] {
        if (shootThisFrame) {
            shot = true;
            shotWritten = renderer.SaveScreenshot(cl.ScreenshotFile);
        }
        window.Present();
    });

    WallClock wall;
    SimulatedClock simulated;
    FramePacer pacer(Screen::TargetFrameRate());
    pacer.SetVSyncActive(window.VSyncActive());
    int vsyncCount = Screen::VSyncCount();
    for (int frame = 0; !loop.QuitRequested() && (cl.Frames < 0 || frame < cl.Frames); ++frame) {
        window.PumpEvents();
        if (loop.QuitRequested()) break;
        shootThisFrame = !cl.ScreenshotFile.empty() && frame == cl.Frames - 1;
        // On the simulated clock the network settles before every frame, as in a headless run; a recorded
        // run settles it too, so that answers arrive on the frames its replay will give them.
        if (hidden || !cl.RecordFile.empty()) HttpClient::Instance().WaitForTransfers(60.0);
        loop.RunFrame(hidden ? SimulatedFrameCost::Stretch(simulated.NextDelta()) : wall.NextDelta());
        if (!hidden) {
            if (Screen::VSyncCount() != vsyncCount) {
                vsyncCount = Screen::VSyncCount();
                pacer.SetVSyncActive(window.SetVSync(vsyncCount > 0));
            }
            pacer.SetTargetFrameRate(Screen::TargetFrameRate());
            double wait = pacer.WaitAfterFrame(Now());
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    if (!cl.ScreenshotFile.empty() && !shot) {
        // Closed before the last frame (or run until closed): one more frame, standing still, for the
        // picture.
        shootThisFrame = true;
        loop.RunFrame(0);
    }
    present.Reset();
    int code = 0;
    if (!cl.ScreenshotFile.empty()) {
        if (shotWritten)
            std::fprintf(stderr, "cubeisles: wrote %s\n", cl.ScreenshotFile.c_str());
        else
            code = 1;
    }

    keys.Reset();
    loop.SendApplicationQuit();
    // Components release their registrations while the GL backend and its context still exist.
    Engine::Reset();
    Audio::SetBackend(nullptr);
    renderer.SetBackend(nullptr);
    window.Close();
    return code;
}

}  // namespace cubeisles
