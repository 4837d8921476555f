#include "platform/desktop/SoftwareGlGuess.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/core/SharedLibrary.h"

namespace cubeisles {
namespace {

// The three calls of libX11 the guess needs, declared by hand: the display is opaque to us, and this
// spares the build X's headers for one question.
struct XLibrary {
    void* (*XOpenDisplay)(const char*) = nullptr;
    int (*XQueryExtension)(void*, const char*, int*, int*, int*) = nullptr;
    int (*XCloseDisplay)(void*) = nullptr;
};

const XLibrary* X() {
    static const SharedLibrary library({"libX11.so.6", "libX11.so"});
    static const XLibrary bound = [] {
        XLibrary x;
        std::string missing;
        if (!library.Open() || !library.Bind(x.XOpenDisplay, "XOpenDisplay", missing) ||
            !library.Bind(x.XQueryExtension, "XQueryExtension", missing) ||
            !library.Bind(x.XCloseDisplay, "XCloseDisplay", missing))
            return XLibrary{};
        return x;
    }();
    return bound.XOpenDisplay ? &bound : nullptr;
}

}  // namespace

bool SoftwareGlForced(const char* alwaysSoftware) {
    if (!alwaysSoftware) return false;
    std::string value = alwaysSoftware;
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "1" || value == "true" || value == "yes" || value == "y";
}

bool XServerWithoutDirectRendering(const char* display) {
    if (!display || !*display) return false;
    const XLibrary* x = X();
    if (!x) return false;
    void* connection = x->XOpenDisplay(display);
    if (!connection) return false;
    int opcode = 0, event = 0, error = 0;
    const bool direct = x->XQueryExtension(connection, "DRI3", &opcode, &event, &error) != 0 ||
                        x->XQueryExtension(connection, "DRI2", &opcode, &event, &error) != 0;
    x->XCloseDisplay(connection);
    return !direct;
}

bool GlExpectedOnCpu() {
    if (SoftwareGlForced(std::getenv("LIBGL_ALWAYS_SOFTWARE"))) return true;
    // A Wayland session draws through its own compositor's GL, which says nothing of the X server's.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return false;
    return XServerWithoutDirectRendering(std::getenv("DISPLAY"));
}

}  // namespace cubeisles
