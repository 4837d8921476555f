/*
 * Binds the mixer's functions from the shared library and hands out the table, or the reason there
 * is none. The first Get runs Load and later calls reuse its result, so a failed load is not tried
 * again.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace cubeisles {
namespace {

BoundFunctions<MixerLibrary> Load() {
    BoundFunctions<MixerLibrary> bound;
    // Static, so that the library object outlives this call, as the bound pointers are used after
    // it.
    static const SharedLibrary library({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
    if (!library.Open()) {
        bound.Error = library.Error();
        return bound;
    }
    std::string missing;
    MixerLibrary& f = bound.Functions;
#define CUBEISLES_BIND(name) library.Bind(f.name, #name, missing);
    CUBEISLES_MIXER_FUNCTIONS(CUBEISLES_BIND)
#undef CUBEISLES_BIND
    if (!missing.empty()) bound.Error = "SDL_mixer lacks " + missing;
    return bound;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string* error) {
    static const BoundFunctions<MixerLibrary> bound = Load();
    return bound.Get(error);
}

}  // namespace cubeisles
