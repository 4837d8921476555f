#pragma once
// Where the program keeps files it can fetch again (downloaded videos and pictures): "cache" inside the
// data directory when one is given on the command line (so a run with --data-dir stays inside it), else
// the XDG cache directory of the user. Resolved on every call, like the data directory.

#include <filesystem>

namespace cubeisles {

class CacheDirectory {
public:
    /// <data-dir override>/cache when the override is set, else $XDG_CACHE_HOME/cubeisles when that is
    /// an absolute path, else ~/.cache/cubeisles. Not created by this call.
    static std::filesystem::path Path();
};

}  // namespace cubeisles
