#pragma once
// The desktop window: an SDL window with an OpenGL ES 3.0 context, the event pump that turns mouse,
// touch and keys into the engine's input and window changes into application pause, focus and quit,
// and the screen's size and full-screen state. No SDL type appears here.

#include <memory>
#include <string>

namespace cubeisles {

struct WindowSettings {
    std::string Title = "cubeisles";
    int Width = 540;  ///< points; portrait 9:16 by default
    int Height = 960;
    bool Resizable = true;
    bool FullScreen = false;
    bool Hidden = false;  ///< for offscreen drawing (benchmarks, headless screenshots)
    bool VSync = true;
    int Samples = 4;  ///< multisampling; falls back to none when the driver refuses
    /// Multisampling instead of `Samples` when the GL draws on the CPU (llvmpipe, SwiftShader), where
    /// each sample costs as much as the rest of the frame.
    int SoftwareSamples = 0;
};

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Opens the window and makes its GL context current; false (and a log entry) on failure.
    bool Open(const WindowSettings& settings);
    /// Abandons every gesture in progress, then destroys the context and the window.
    void Close();
    bool IsOpen() const;

    /// Reads the pending OS events: pointers and keys are queued for the input stage, focus and
    /// minimizing become application focus and pause, closing the window asks the loop to quit.
    void PumpEvents();
    /// Shows the frame just drawn.
    void Present();
    /// The swap waits for the display's refresh (false under Xvfb and when switched off).
    bool VSyncActive() const;
    /// Switches vertical sync; returns whether it is now active (the driver may refuse).
    bool SetVSync(bool enabled);
    /// Game code's Screen::SetResolution: the drawing surface takes the size asked for. A phone game asks
    /// for full screen as a matter of course; a desktop window neither switches to full screen for that
    /// nor leaves it: a windowed run resizes its window, a full-screen one keeps the screen.
    void SetResolution(int width, int height, bool fullScreen);
    /// The player's own switch between window and full screen (F11).
    void SetFullScreen(bool fullScreen);
    /// GL version and renderer, for logs.
    std::string Describe() const;
    /// The samples per pixel of the window's picture (0: no multisampling).
    int Samples() const;
    /// How many windows the last Open made, the one it kept included: 1 unless a first try was refused
    /// or had to be made again for the rasterizer it found.
    int WindowsMadeToOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace cubeisles
