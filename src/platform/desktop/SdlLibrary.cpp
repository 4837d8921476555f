/*
 * SDL is bound once, on the first Get, and later calls reuse that outcome, failure included. Get
 * also publishes its result in gLoaded, which IfLoaded reads without starting a load.
 */
#include "platform/desktop/SdlLibrary.h"

#include <atomic>

#include "platform/core/SharedLibrary.h"

namespace cubeisles {
namespace {

std::atomic<const SdlLibrary*> gLoaded{nullptr};

BoundFunctions<SdlLibrary> Load() {
    BoundFunctions<SdlLibrary> bound;
    static const SharedLibrary library({"libSDL2-2.0.so.0", "libSDL2.so"});
    if (!library.Open()) {
        bound.Error = library.Error();
        return bound;
    }
    std::string missing;
    SdlLibrary& f = bound.Functions;
// For SDL_Quit this becomes library.Bind(f.SDL_Quit, "SDL_Quit", missing).
#define CUBEISLES_BIND(name) library.Bind(f.name, #name, missing);
    CUBEISLES_SDL_FUNCTIONS(CUBEISLES_BIND)
#undef CUBEISLES_BIND
    if (!missing.empty()) bound.Error = "SDL lacks " + missing;
    return bound;
}

}  // namespace

const SdlLibrary* SdlLibrary::Get(std::string* error) {
    static const BoundFunctions<SdlLibrary> bound = Load();
    const SdlLibrary* functions = bound.Get(error);
    // Pairs with the acquire in IfLoaded: a thread that sees the pointer also sees the filled
    // table.
    gLoaded.store(functions, std::memory_order_release);
    return functions;
}

const SdlLibrary* SdlLibrary::IfLoaded() {
    return gLoaded.load(std::memory_order_acquire);
}

}  // namespace cubeisles
