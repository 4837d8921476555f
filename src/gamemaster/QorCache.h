#pragma once
// Files fetched at run time, kept under the program's cache directory with one folder per user of the
// cache (the cross-promotion videos, for one). A file is addressed by its folder's name and a path
// relative to that folder. Names come from servers, so every folder name must be one plain name and
// every relative path must stay inside its folder: anything else ("../x", an absolute path) is refused
// and logged, never touched. Operations never throw: failures are logged and answered with nothing or
// false.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/QorLog.h"

namespace cubeisles {

class QorCache {
public:
    static QorCache& Instance();

    /// The folder's full path, ending in "/"; empty when the name is not one plain folder name.
    std::string GetFolderPath(const std::string& folder) const;
    /// Creates the folder when missing; false (logged) on failure or a refused name.
    bool CreateCacheIfNotExist(const std::string& folder);
    /// Creates `path` (or, when `fromFilePath`, the directory part of `path`) when missing. An empty
    /// directory part fails with "Wrong Directory Name".
    bool CreateCacheDirectoryIfNotExist(const std::string& path, bool fromFilePath);
    /// Writes all bytes (replacing a file there) and returns the full path; none (logged) on failure.
    std::optional<std::string> WriteFile(const std::string& folder, const std::string& relativePath,
                                         std::string_view bytes);
    /// Whether the file exists; false on any failure.
    bool DoesFileExist(const std::string& folder, const std::string& relativePath) const;
    /// Moves the file into `destinationFolder` under `newFilePath`, or under its own relative path when
    /// that is empty; false (logged as "Moving file failed ...") on failure.
    bool MoveFile(const std::string& folder, const std::string& relativePath,
                  const std::string& destinationFolder, const std::string& newFilePath);
    /// Deletes the folder and its content when it exists.
    bool DeleteDirectory(const std::string& folder);

    /// The full path of a file of the cache; none (logged) when the folder or the path would leave it.
    std::optional<std::filesystem::path> FilePath(const std::string& folder,
                                                  const std::string& relativePath) const;

    /// Component "QorCache", level Warning; errors are always written.
    static QorLog& Log();

private:
    QorCache() = default;
};

/// Whether `relativePath` names a file inside its folder: not empty, not absolute, no "..", no ".".
bool IsContainedRelativePath(std::string_view relativePath);

}  // namespace cubeisles
