/*
 * Sets up a hidden SDL window with a GL ES 3 context, and draws into a framebuffer object instead
 * of the window. Create acquires the video subsystem, window, context and framebuffer in that
 * order, and the destructor gives them back in reverse. Resize replaces only the framebuffer and
 * its renderbuffers, keeping the context. The GL calls act on the current context, so this one has
 * to be current when they run. The Screen's size is shared state: it is saved in Create, replaced
 * by this surface's size and restored at the end.
 */
#include "platform/ui/OffscreenGlSurface.h"

#include <GLES3/gl3.h>

#include <cstdlib>

#include "platform/desktop/SdlLibrary.h"
#include "platform/render/Screen.h"

namespace cubeisles {

// Each early exit releases what was acquired before it, and `why` may be null.
std::unique_ptr<OffscreenGlSurface> OffscreenGlSurface::Create(int width, int height, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return std::unique_ptr<OffscreenGlSurface>();
    };
    if (width <= 0 || height <= 0) return fail("the size must be positive");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset; either X11 or Wayland is enough.
    if ((!display || !*display) && (!wayland || !*wayland)) return fail("no display");
    std::string unavailable;
    const SdlLibrary* loaded = SdlLibrary::Get(&unavailable);
    if (!loaded) return fail("SDL: " + unavailable);
    const SdlLibrary& sdl = *loaded;
    // SDL counts these initialisations, so each success needs one matching SDL_QuitSubSystem, on
    // the failure paths as well.
    if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("SDL video: ") + sdl.SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // The window stays 64 x 64 whatever size was asked for, since the picture goes to the
    // framebuffer.
    SDL_Window* window =
        sdl.SDL_CreateWindow("cubeisles offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        // The error text is copied first, because the clean-up calls may replace it.
        const std::string reason = std::string("window: ") + sdl.SDL_GetError();
        sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(reason);
    }
    SDL_GLContext context = sdl.SDL_GL_CreateContext(window);
    if (!context) {
        const std::string reason = std::string("GL ES 3 context: ") + sdl.SDL_GetError();
        sdl.SDL_DestroyWindow(window);
        sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(reason);
    }
    sdl.SDL_GL_MakeCurrent(window, context);
    std::unique_ptr<OffscreenGlSurface> s(new OffscreenGlSurface());
    s->_window = window;
    s->_context = context;
    // Saved before ReportSize below overwrites it; the destructor reports these values again.
    s->_screenWidth = Screen::Width();
    s->_screenHeight = Screen::Height();
    s->_width = width;
    s->_height = height;
    // Returning here destroys `s`, and its destructor releases the framebuffer, context and
    // window.
    if (!s->MakeTarget()) return fail("the offscreen framebuffer is incomplete");
    Screen::ReportSize(width, height, false);
    return s;
}

OffscreenGlSurface::~OffscreenGlSurface() {
    const SdlLibrary& sdl = *SdlLibrary::Get();  // loaded by Create
    // The GL objects go while their context still exists; then the context is released and
    // deleted, and the window and subsystem follow.
    FreeTarget();
    sdl.SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), nullptr);
    sdl.SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    sdl.SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Screen::ReportSize(_screenWidth, _screenHeight, false);
}

bool OffscreenGlSurface::MakeTarget() {
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Stored before the completeness check, so that FreeTarget can delete the objects of an
    // incomplete framebuffer too.
    _framebuffer = fbo;
    _color = color;
    _depth = depth;
    glViewport(0, 0, _width, _height);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void OffscreenGlSurface::FreeTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fbo = _framebuffer, color = _color, depth = _depth;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a second call harmless, as zero is skipped above.
    _framebuffer = _color = _depth = 0;
}

void OffscreenGlSurface::Resize(int width, int height) {
    // A size that is not positive is ignored and the present framebuffer stays. Otherwise the old
    // pixels are lost.
    if (width <= 0 || height <= 0) return;
    FreeTarget();
    _width = width;
    _height = height;
    MakeTarget();
    Screen::ReportSize(width, height, false);
}

void OffscreenGlSurface::Clear(Color color) {
    // Binding and viewport stay set afterwards, so drawing that follows lands in the whole
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OffscreenGlSurface::Finish() {
    glFinish();
}

Image OffscreenGlSurface::ReadPixels() {
    Image image(_width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Rows must arrive without padding. Under an alignment of 8 a row 5 pixels wide, 20 bytes,
    // would take 24.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.Data());
    // GL returns the bottom row first.
    image.FlipRows();
    return image;
}

std::string OffscreenGlSurface::Description() const {
    // glGetString gives null on an error, which is shown as "?".
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " | " + (version ? version : "?");
}

}  // namespace cubeisles
