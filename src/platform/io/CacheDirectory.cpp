#include "platform/io/CacheDirectory.h"

#include <cstdlib>

#include "platform/io/DataDirectory.h"

namespace cubeisles {
namespace {
constexpr const char* kAppFolder = "cubeisles";
}  // namespace

std::filesystem::path CacheDirectory::Path() {
    if (auto data = DataDirectory::Override()) return *data / "cache";
    // As with the data directory, a relative $XDG_CACHE_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / kAppFolder;
    return DataDirectory::HomeDirectory() / ".cache" / kAppFolder;
}

}  // namespace cubeisles
