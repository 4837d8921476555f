#pragma once
// Where the program keeps the player's data (the preference store): the directory given on the command
// line, or the XDG data directory of the user. Resolved on every call, so a test or `--data-dir` that sets
// the override takes effect for everything opened afterwards.

#include <filesystem>
#include <optional>
#include <string>

namespace cubeisles {

class DataDirectory {
public:
    /// The data directory: the override when set, else $XDG_DATA_HOME/cubeisles when that is an absolute
    /// path, else ~/.local/share/cubeisles. Not created by this call.
    static std::filesystem::path Path();
    /// Path(), kept from the last call while what it is resolved from (the override, $XDG_DATA_HOME,
    /// $HOME) stays the same, so that a caller on every frame does not build it again. The reference
    /// holds until the next call.
    static const std::filesystem::path& CachedPath();
    /// Uses `directory` instead of the XDG location (the `--data-dir` option; tests use a temporary one).
    static void SetOverride(std::filesystem::path directory);
    /// Back to the XDG location.
    static void ClearOverride();
    /// The override, if one is set.
    static std::optional<std::filesystem::path> Override();
    /// Creates the data directory (and its parents) when missing; false when that is impossible.
    static bool Ensure();
    /// Creates `directory` (and its parents) when missing and checks that files can be made in it.
    /// Empty when it is ready, else why not ("cannot be created: Permission denied", "is not a folder",
    /// "is not writable: ..."). Never logs: the command line reports it and stops.
    static std::string Prepare(const std::filesystem::path& directory);
    /// The user's home: $HOME when absolute, else the password database's, else the temporary folder.
    static std::filesystem::path HomeDirectory();
};

}  // namespace cubeisles
