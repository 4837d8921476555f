#include "platform/io/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/PlatformLog.h"

namespace cubeisles {
namespace {
constexpr const char* kAppFolder = "cubeisles";

std::optional<std::filesystem::path>& OverrideSlot() {
    static std::optional<std::filesystem::path> slot;
    return slot;
}

/// Counts the override's changes, so that a cached answer knows when it was given under another one.
std::uint64_t& OverrideGeneration() {
    static std::uint64_t generation = 0;
    return generation;
}

/// One variable of the environment as it was when the cached answer was resolved.
struct EnvironmentValue {
    bool Set = false;
    std::string Value;

    bool Matches(const char* now) const { return now ? Set && Value == now : !Set; }
    void Take(const char* now) {
        Set = now != nullptr;
        Value = now ? now : "";
    }
};

struct ResolvedPath {
    bool Valid = false;
    std::uint64_t Generation = 0;
    EnvironmentValue Xdg, Home;
    std::filesystem::path Path;
};
}  // namespace

std::filesystem::path DataDirectory::HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    // No usable $HOME (a service account, a stripped environment): ask the password database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    // Last resort: somewhere writable rather than the current directory, which may be anything.
    return std::filesystem::temp_directory_path();
}

std::filesystem::path DataDirectory::Path() {
    if (OverrideSlot()) return *OverrideSlot();
    // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / kAppFolder;
    return HomeDirectory() / ".local" / "share" / kAppFolder;
}

const std::filesystem::path& DataDirectory::CachedPath() {
    static ResolvedPath cached;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Under an override the environment plays no part.
    const bool same = cached.Valid && cached.Generation == OverrideGeneration() &&
                      (OverrideSlot() || (cached.Xdg.Matches(xdg) && cached.Home.Matches(home)));
    if (!same) {
        cached.Path = Path();
        cached.Generation = OverrideGeneration();
        cached.Xdg.Take(xdg);
        cached.Home.Take(home);
        cached.Valid = true;
    }
    return cached.Path;
}

void DataDirectory::SetOverride(std::filesystem::path directory) {
    OverrideSlot() = std::move(directory);
    ++OverrideGeneration();
}

void DataDirectory::ClearOverride() {
    OverrideSlot().reset();
    ++OverrideGeneration();
}

std::optional<std::filesystem::path> DataDirectory::Override() {
    return OverrideSlot();
}

bool DataDirectory::Ensure() {
    const std::filesystem::path& dir = CachedPath();
    std::error_code error;
    if (std::filesystem::is_directory(dir, error)) return true;
    std::filesystem::create_directories(dir, error);
    if (error) {
        PlatformLog::Write(LogKind::Error,
                           "Cannot create the data directory " + dir.string() + ": " + error.message());
        return false;
    }
    return true;
}

std::string DataDirectory::Prepare(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        if (std::filesystem::exists(directory, error)) return "is not a folder";
        std::filesystem::create_directories(directory, error);
        if (error) return "cannot be created: " + error.message();
    }
    // The store needs to make files (its database and journal) there, not only to find the folder.
    if (access(directory.c_str(), W_OK | X_OK) != 0)
        return "is not writable: " + std::generic_category().message(errno);
    return {};
}

}  // namespace cubeisles
