#pragma once
// SDL's functions that the window and the sound device call, bound when a run first opens either: a
// headless run never loads SDL, nor the display and sound servers' libraries SDL brings with it.

#include <SDL.h>

#include <string>

namespace cubeisles {

#define CUBEISLES_SDL_FUNCTIONS(X)                                                                          \
    X(SDL_CreateWindow)                                                                                     \
    X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_DestroyWindow) X(SDL_GL_CreateContext)             \
        X(SDL_GL_DeleteContext) X(SDL_GL_GetCurrentContext) X(SDL_GL_GetDrawableSize) X(SDL_GL_MakeCurrent) \
            X(SDL_GL_ResetAttributes) X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) \
                X(SDL_GL_UnloadLibrary) X(SDL_GetError) X(SDL_GetWindowFlags) X(SDL_GetWindowSize)          \
                    X(SDL_InitSubSystem) X(SDL_PollEvent) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_SetHint)   \
                        X(SDL_SetWindowFullscreen) X(SDL_SetWindowSize)

struct SdlLibrary {
#define CUBEISLES_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    CUBEISLES_SDL_FUNCTIONS(CUBEISLES_SDL_MEMBER)
#undef CUBEISLES_SDL_MEMBER

    /// The functions, loaded on the first call; null when SDL cannot be loaded, with the reason in
    /// `error` (when given).
    static const SdlLibrary* Get(std::string* error = nullptr);
    /// The functions when an earlier Get has loaded them, else null (nothing is loaded): what only
    /// matters once SDL runs (is a GL context current?) asks this.
    static const SdlLibrary* IfLoaded();
};

}  // namespace cubeisles
