#include "platform/io/CacheDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/io/DataDirectory.h"

namespace cubeisles {
namespace {
constexpr const char* kAppFolder = "cubeisles";

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::filesystem::temp_directory_path();
}
}  // namespace

std::filesystem::path CacheDirectory::Path() {
    if (auto data = DataDirectory::Override()) return *data / "cache";
    // As with the data directory, a relative $XDG_CACHE_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / kAppFolder;
    return HomeDirectory() / ".cache" / kAppFolder;
}

}  // namespace cubeisles
