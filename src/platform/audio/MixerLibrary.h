#pragma once
// SDL_mixer's functions that the sound device plays through, bound when a run first opens the device:
// a run that plays silent never loads the mixer or its decoders' libraries.

#include <SDL_mixer.h>

#include <string>

namespace cubeisles {

#define CUBEISLES_MIXER_FUNCTIONS(X)                                                                 \
    X(Mix_OpenAudio)                                                                                 \
    X(Mix_CloseAudio)                                                                                \
    X(Mix_AllocateChannels) X(Mix_LoadWAV) X(Mix_FreeChunk) X(Mix_HaltChannel) X(Mix_GroupAvailable) \
        X(Mix_GroupOldest) X(Mix_Volume) X(Mix_PlayChannel)

struct MixerLibrary {
#define CUBEISLES_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
    CUBEISLES_MIXER_FUNCTIONS(CUBEISLES_MIXER_MEMBER)
#undef CUBEISLES_MIXER_MEMBER

    /// The functions, loaded on the first call; null when the mixer cannot be loaded, with the reason
    /// in `error` (when given).
    static const MixerLibrary* Get(std::string* error = nullptr);
};

}  // namespace cubeisles
