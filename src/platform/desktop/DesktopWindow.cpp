/*
 * Opens an SDL window with an OpenGL ES 3 context and turns its events into pointer presses, key
 * presses, pause and focus changes and quit requests for the engine. Open loads SDL, tries several
 * ways of making the context until one works, then reports the size and takes over resolution
 * changes from Screen. PumpEvents drains the event queue, and Present shows the finished picture.
 * Close undoes what Open did, also after an Open that failed halfway. The SDL calls go through the
 * loaded library's function table, so they must not be reached before Open has loaded it.
 */
#include "platform/desktop/DesktopWindow.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/desktop/KeyboardInput.h"
#include "platform/desktop/PointerInput.h"
#include "platform/desktop/SdlLibrary.h"
#include "platform/desktop/SoftwareGlGuess.h"
#include "platform/render/Screen.h"

namespace cubeisles {
namespace {

void LogWindow(LogKind kind, const std::string& text) {
    PlatformLog::Write(kind, "Window: " + text);
}

// Only called once Open has loaded SDL: every other call needs the window Open made.
const SdlLibrary& Sdl() {
    return *SdlLibrary::Get();
}

// SDL numbers its letter and digit keys as their ASCII characters, so each run maps by its offset:
// SDLK_c is 2 past SDLK_a and becomes Key::A + 2. This needs the letters and the digits of Key to
// stand in unbroken order too. Any key without a mapping becomes Unknown, which PumpEvents drops.
Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // Android's back button arrives as AC_BACK
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Unknown;
    }
}

}  // namespace

// Keeps the SDL handles and the last reported pause and focus state, so that the rest of the
// program is told of changes only. Window and Context are set together by a successful TryCreate
// and are both null otherwise.
struct DesktopWindow::Impl {
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    bool SdlStarted = false;
    // What the driver accepted, not what was asked for.
    bool VSync = false;
    bool Focused = true;
    bool Paused = false;
    std::vector<SDL_FingerID> Fingers;  ///< index = the finger's pointer id; 0 marks a free slot
    int WindowsMade = 0;                ///< by the last Open, the kept one included

    Vector2 WindowSize() const {
        int w = 0, h = 0;
        Sdl().SDL_GetWindowSize(Window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    // Size in pixels, which on a high-DPI display can be larger than the window size that SDL
    // gives mouse positions in.
    Vector2 DrawableSize() const {
        int w = 0, h = 0;
        Sdl().SDL_GL_GetDrawableSize(Window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    void ReportSize() const {
        Vector2 d = DrawableSize();
        // The desktop full-screen flag contains this bit, so the test holds for both kinds of full
        // screen.
        bool full = (Sdl().SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
        Screen::ReportSize(static_cast<int>(d.x), static_cast<int>(d.y), full);
    }
    // Both sizes are read anew for each event, so a position stays right after a resize or a move
    // to a display of another density.
    Vector2 MouseToScreen(int x, int y) const {
        return PointerTracker::WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, WindowSize(),
                                              DrawableSize());
    }
    // Gives a finger the same small pointer id from press to release. With fingers 7 and 9 in
    // slots 0 and 1, lifting 7 frees slot 0; the next finger takes slot 0 while 9 stays in slot 1.
    // Freed slots are reused rather than erased, since erasing one would renumber the fingers
    // after it.
    int FingerSlot(SDL_FingerID id, bool create) {
        for (std::size_t i = 0; i < Fingers.size(); ++i)
            if (Fingers[i] == id && id != 0) return static_cast<int>(i);
        // A move or release of a finger whose press was not seen gets -1, and the caller ignores
        // it.
        if (!create) return -1;
        for (std::size_t i = 0; i < Fingers.size(); ++i)
            if (Fingers[i] == 0) {
                Fingers[i] = id;
                return static_cast<int>(i);
            }
        Fingers.push_back(id);
        return static_cast<int>(Fingers.size() - 1);
    }
    // Several events can tell of one change, such as minimized followed by hidden; the comparison
    // lets only the first through.
    void SetPaused(bool paused) {
        if (paused == Paused) return;
        Paused = paused;
        Engine::Loop().SendApplicationPause(paused);
    }
    void SetFocused(bool focused) {
        if (focused == Focused) return;
        Focused = focused;
        // A press held while the window loses the pointer would never see its release: abandon it.
        if (!focused) PointerInput::Instance().CancelAll();
        Engine::Loop().SendApplicationFocus(focused);
    }

    // Makes one window with its context, or leaves neither behind and puts the reason in `error`.
    // Both handles must be null on entry, because they are overwritten without being released.
    bool TryCreate(const WindowSettings& s, int samples, std::string& error) {
        // SDL keeps these attributes between attempts and reads them when it makes the window and
        // the context, so they are set in full before SDL_CreateWindow.
        Sdl().SDL_GL_ResetAttributes();
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        Sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        Sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        Sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Sdl().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        Sdl().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        // Without the high-DPI flag, the drawable would have the window's size and be scaled up on
        // a dense display.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (s.Resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (s.FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        flags |= s.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        Window = Sdl().SDL_CreateWindow(s.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        s.Width, s.Height, flags);
        if (!Window) {
            error = Sdl().SDL_GetError();
            return false;
        }
        // Counted as soon as the window exists, so one dropped for want of a usable context is
        // included.
        ++WindowsMade;
        Context = Sdl().SDL_GL_CreateContext(Window);
        // SDL_GL_MakeCurrent returns 0 on success. The context must be current before glGetString
        // can answer.
        if (Context && Sdl().SDL_GL_MakeCurrent(Window, Context) == 0) {
            const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            // A driver may hand out a context other than the one requested. "OpenGL ES 3.2" passes
            // this test, while "OpenGL ES 2.0" is refused.
            if (version && std::string(version).find("OpenGL ES 3") != std::string::npos) return true;
            error = std::string("the context is ") + (version ? version : "of an unknown version") +
                    ", not OpenGL ES 3";
        } else {
            // Taken before Destroy, whose own SDL calls could replace the message.
            error = Sdl().SDL_GetError();
        }
        Destroy();
        return false;
    }

    // The context goes before the window it was made for. Clearing the handles lets TryCreate run
    // again and makes a second call do nothing.
    void Destroy() {
        if (Context) Sdl().SDL_GL_DeleteContext(Context);
        if (Window) Sdl().SDL_DestroyWindow(Window);
        Context = nullptr;
        Window = nullptr;
    }

    static int Multisampling() {
        GLint samples = 0;
        // GL_SAMPLES describes the framebuffer that is bound, so the window's own is bound first.
        // It stays bound afterwards, which matters to a caller in the middle of drawing elsewhere.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &samples);
        return samples;
    }

    /// The context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader).
    static bool SoftwareRasterizer() {
        // Needs a current context; without a name, the renderer is taken to be a hardware one.
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!name) return false;
        const std::string renderer = name;
        for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
            if (renderer.find(cpu) != std::string::npos) return true;
        return false;
    }
};

DesktopWindow::DesktopWindow() : _impl(std::make_unique<Impl>()) {}
DesktopWindow::~DesktopWindow() {
    Close();
}

bool DesktopWindow::IsOpen() const {
    return _impl->Window != nullptr;
}

// Returns true at once when a window is already open, without applying the new settings. Every
// failure is logged and gives false.
bool DesktopWindow::Open(const WindowSettings& settings) {
    if (IsOpen()) return true;
    Impl& w = *_impl;
    std::string unavailable;
    if (!SdlLibrary::Get(&unavailable)) {
        LogWindow(LogKind::Error, "could not load SDL: " + unavailable);
        return false;
    }
    // Touch and mouse arrive separately; letting SDL mirror one into the other would double every press.
    Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A hidden window on a machine without any display draws through SDL's offscreen (EGL) driver;
    // asking for it directly spares the failed probes of X11 and Wayland and their messages.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (settings.Hidden && (!x11 || !*x11) && (!wayland || !*wayland))
        Sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogWindow(LogKind::Error, std::string("could not start the video system: ") + Sdl().SDL_GetError());
        return false;
    }
    // From here on Close has to shut SDL down, even if no window gets made.
    w.SdlStarted = true;
    // Try GLX first, then EGL (some X servers, Xvfb among them, offer ES contexts only through one of
    // them), each with multisampling and then without. A software rasterizer pays every sample on the
    // CPU (four samples take 2.5 times the frame of none under llvmpipe, more than the whole rest of the
    // game; the shaders draw the cube edges smooth themselves), so it gets `SoftwareSamples`. Where that
    // is known before any window exists, the window is made once with them: a window made and dropped
    // costs a context, its compiled shaders and a multisampled picture, 0.3 s of CPU and 2 MB at start.
    // The guess is checked once the context says what it is, and a wrong one is made right.
    const bool expectCpu = settings.Samples != settings.SoftwareSamples && GlExpectedOnCpu();
    // Where the two sample counts are equal, the guess is not even asked for, as it could not
    // change this choice.
    const int firstSamples = expectCpu ? settings.SoftwareSamples : settings.Samples;
    std::string error;
    bool opened = false;
    w.WindowsMade = 0;
    for (bool egl : {false, true}) {
        if (egl) {
            // The GL library loaded for the first attempt is let go, so that the next window loads
            // it again through EGL.
            Sdl().SDL_GL_UnloadLibrary();
            Sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        }
        opened = w.TryCreate(settings, firstSamples, error);
        if (!opened && firstSamples > 0) opened = w.TryCreate(settings, 0, error);
        // Take 4 samples for hardware and 0 for software. If hardware was expected but the
        // renderer is llvmpipe, the wanted count is 0 and the window with 4 is replaced. If the
        // first window had already fallen back to 0 samples, it has the wanted count and is kept.
        if (opened && w.SoftwareRasterizer() != expectCpu) {
            const int wanted = expectCpu ? settings.Samples : settings.SoftwareSamples;
            if (w.Multisampling() != wanted) {
                w.Destroy();
                opened = w.TryCreate(settings, wanted, error);
                if (!opened && wanted > 0) opened = w.TryCreate(settings, 0, error);
            }
        }
        // When the replacement fails as well, `opened` is false again and the loop goes on to EGL.
        if (opened) break;
    }
    if (!opened) {
        LogWindow(LogKind::Error, "could not open a " + std::to_string(settings.Width) + " x " +
                                      std::to_string(settings.Height) + " OpenGL ES 3.0 window: " + error);
        Close();
        return false;
    }
    // Comes after the context is made, because SetVSync does nothing without one.
    SetVSync(settings.VSync);
    // The flags may be left over from an earlier window; a stale value would swallow the first
    // real change of this one.
    w.Focused = true;
    w.Paused = false;
    w.ReportSize();
    // The handler holds `this`, so it must be withdrawn before the object goes; Close does that,
    // and the destructor calls Close.
    Screen::SetResolutionHandler(
        [this](int width, int height, bool full) { SetResolution(width, height, full); });
    return true;
}

// Can be called at any time and more than once: each step checks what exists, and the handles are
// cleared behind it.
void DesktopWindow::Close() {
    Impl& w = *_impl;
    if (w.Window) {
        // Presses still held would get no release once the window is gone, so they are abandoned.
        PointerInput::Instance().CancelAll();
        Screen::SetResolutionHandler(nullptr);
    }
    if (w.Context) Sdl().SDL_GL_DeleteContext(w.Context);
    if (w.Window) Sdl().SDL_DestroyWindow(w.Window);
    w.Context = nullptr;
    w.Window = nullptr;
    w.Fingers.clear();
    // Last, because the context and window belong to the video system that this shuts down.
    if (w.SdlStarted) Sdl().SDL_Quit();
    w.SdlStarted = false;
}

// Handles everything queued since the last call. Positions are converted with the window's size at
// the time the event is handled, not when it happened.
void DesktopWindow::PumpEvents() {
    Impl& w = *_impl;
    if (!w.Window) return;
    PointerInput& pointers = PointerInput::Instance();
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only asks the loop to quit; the window stays open, and the remaining events are
                // still handled.
                Engine::Loop().RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                w.SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                w.SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        w.SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        w.SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    // A window that cannot be seen pauses the game just as going to the background
                    // does; both share one flag, so whichever event comes first is the one
                    // reported.
                    case SDL_WINDOWEVENT_HIDDEN:
                        w.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        w.SetPaused(false);
                        break;
                    // SDL sends this for every change of size, whether made by the user or by a
                    // call from the program, whereas its RESIZED event leaves out the latter.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        w.ReportSize();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        Engine::Loop().RequestQuit();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL made from a touch are dropped, since the finger events
                // below already cover that touch. Of the real buttons, only the left one acts as a
                // pointer.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pointers.Press(w.MouseToScreen(e.button.x, e.button.y));
                else
                    pointers.Release(w.MouseToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointers.Move(w.MouseToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a press may claim a slot; a move or release must find the one its finger
                // already holds.
                int slot = w.FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                // SDL gives touch positions as fractions of the window from 0 to 1, so unlike the
                // mouse they need only the drawable size.
                Vector2 at = PointerTracker::TouchToScreen({e.tfinger.x, e.tfinger.y}, w.DrawableSize());
                if (e.type == SDL_FINGERDOWN)
                    pointers.Press(at, slot);
                else if (e.type == SDL_FINGERMOTION)
                    pointers.Move(at, slot);
                else {
                    pointers.Release(at, slot);
                    // Freed after the release has been sent under this id, so that the next finger
                    // can take it.
                    w.Fingers[static_cast<std::size_t>(slot)] = 0;
                }
                break;
            }
            case SDL_KEYDOWN:
                // The system repeats a key that is held down; only the first event counts, so
                // holding a key is one press.
                if (!e.key.repeat) {
                    Key k = KeyOf(e.key.keysym.sym);
                    if (k != Key::Unknown) KeyboardInput::Instance().Press(k);
                }
                break;
            default:
                break;
        }
    }
}

void DesktopWindow::Present() {
    if (_impl->Window) Sdl().SDL_GL_SwapWindow(_impl->Window);
}

bool DesktopWindow::VSyncActive() const {
    return _impl->VSync;
}

// Returns whether vertical sync is on afterwards, which can be false although it was asked for:
// SDL gives 0 only when the driver accepts the interval. The setting belongs to the current
// context, so Open applies it anew for each window.
bool DesktopWindow::SetVSync(bool enabled) {
    if (!_impl->Context) return false;
    if (enabled) {
        _impl->VSync = Sdl().SDL_GL_SetSwapInterval(1) == 0;
    } else {
        Sdl().SDL_GL_SetSwapInterval(0);
        _impl->VSync = false;
    }
    return _impl->VSync;
}

void DesktopWindow::SetResolution(int width, int height, bool /*fullScreen*/) {
    Impl& w = *_impl;
    if (!w.Window) return;
    // Either full-screen bit skips the resize, so a full-screen window keeps the size of the
    // desktop.
    if ((Sdl().SDL_GetWindowFlags(w.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        Sdl().SDL_SetWindowSize(w.Window, width, height);
    // Reported here as well as from the event, so that Screen has the current size before the next
    // PumpEvents.
    w.ReportSize();
}

void DesktopWindow::SetFullScreen(bool fullScreen) {
    Impl& w = *_impl;
    if (!w.Window) return;
    if (Sdl().SDL_SetWindowFullscreen(w.Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        LogWindow(LogKind::Warning, std::string("could not change full screen: ") + Sdl().SDL_GetError());
    // Also done after a failure: the report reads the window's real state, so Screen shows the
    // mode it is in and not the one requested.
    w.ReportSize();
}

int DesktopWindow::WindowsMadeToOpen() const {
    return _impl->WindowsMade;
}

// Counts what the context really has, which may differ from the settings after a fallback; 0
// without a context. The call leaves the window's framebuffer bound.
int DesktopWindow::Samples() const {
    return _impl->Context ? Impl::Multisampling() : 0;
}

std::string DesktopWindow::Describe() const {
    // glGetString has no answer without a context, so this case is settled before any GL call.
    if (!_impl->Context) return "no context";
    auto text = [](GLenum what) {
        const char* s = reinterpret_cast<const char*>(glGetString(what));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace cubeisles
