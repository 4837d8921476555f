/*
 * Maps a folder name and a relative path to a file below the platform's cache directory, and
 * writes, finds, moves and deletes there. The operations on files go through FilePath, which
 * checks the folder with IsPlainFolderName and the path with IsContainedRelativePath before the
 * disk is touched. File system failures are reported through error codes, logged where they matter
 * and returned as false or an empty optional, so callers have to look at the result.
 */
#include "gamemaster/QorCache.h"

#include <fstream>
#include <system_error>

#include "platform/io/CacheDirectory.h"

namespace cubeisles {
namespace fs = std::filesystem;

// Judges the text alone, without looking at the disk: "a/b.mp4" passes, while "a/../b.mp4", "."
// and "a/" fail.
bool IsContainedRelativePath(std::string_view relativePath) {
    // A NUL would end the name early once it reaches the operating system, so the name opened
    // would differ from the one checked.
    if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos) return false;
    const fs::path path{std::string(relativePath)};
    // All three tests are needed on Windows, where "C:x" has a root name and "\\x" a root
    // directory although neither is absolute.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    bool named = false;
    for (const fs::path& part : path) {
        const std::string text = part.string();
        if (text == "..") return false;
        if (text.empty() || text == ".") continue;
        named = true;
    }
    return named && path.has_filename();
}

namespace {
// Comparing with the last component allows just one level: for "a/b" the filename is "b", so it is
// refused.
bool IsPlainFolderName(const std::string& folder) {
    return IsContainedRelativePath(folder) && fs::path(folder).filename().string() == folder;
}
}  // namespace

QorCache& QorCache::Instance() {
    static QorCache cache;
    return cache;
}

QorLog& QorCache::Log() {
    static QorLog log("QorCache", DebugLevels::Warning, QorLog::Errors::AlwaysWrite);
    return log;
}

// Returns the path with a trailing slash, or an empty string for a refused name. Callers must test
// for that, since a file name joined to an empty root would be resolved against the working
// directory.
std::string QorCache::GetFolderPath(const std::string& folder) const {
    if (!IsPlainFolderName(folder)) {
        Log().Error("QorCache: refused cache folder name \"" + folder + "\"");
        return {};
    }
    return (CacheDirectory::Path() / folder).string() + "/";
}

std::optional<fs::path> QorCache::FilePath(const std::string& folder, const std::string& relativePath) const {
    const std::string root = GetFolderPath(folder);
    if (root.empty()) return std::nullopt;
    if (!IsContainedRelativePath(relativePath)) {
        Log().Error("QorCache: refused path \"" + relativePath + "\" outside cache folder " + folder);
        return std::nullopt;
    }
    // Normalizing removes "." steps, so "x/./a.mp4" and "x/a.mp4" give the same path.
    return (fs::path(root) / relativePath).lexically_normal();
}

bool QorCache::CreateCacheIfNotExist(const std::string& folder) {
    const std::string root = GetFolderPath(folder);
    if (root.empty()) return false;
    return CreateCacheDirectoryIfNotExist(root, false);
}

bool QorCache::CreateCacheDirectoryIfNotExist(const std::string& path, bool fromFilePath) {
    // With `fromFilePath` the last component is a file still to be written, and only its parent
    // folder is created.
    fs::path directory = fromFilePath ? fs::path(path).parent_path() : fs::path(path);
    if (directory.empty()) {
        Log().Error("QorCache: Wrong Directory Name");
        return false;
    }
    std::error_code error;
    if (fs::is_directory(directory, error)) return true;
    // The error code decides, not the return value, which is false for an existing directory as
    // well.
    fs::create_directories(directory, error);
    if (error) {
        Log().Error("QorCache: " + error.message());
        return false;
    }
    return true;
}

std::optional<std::string> QorCache::WriteFile(const std::string& folder, const std::string& relativePath,
                                               std::string_view bytes) {
    const auto path = FilePath(folder, relativePath);
    if (!path) return std::nullopt;
    if (!CreateCacheDirectoryIfNotExist(path->string(), true)) return std::nullopt;
    // Written beside the target and renamed over it, so a failed write never leaves half a file under
    // the name a later run would trust.
    fs::path partial = *path;
    // Appends to the name itself, "12.mp4" becoming "12.mp4.part", so both names lie in one folder
    // and the rename needn't cross file systems.
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check because buffered bytes may reach the disk only now, and a full
        // disk shows only then. A file that couldn't be opened is caught by the same check.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            Log().Error("QorCache: could not write " + path->string());
            return std::nullopt;
        }
    }
    std::error_code error;
    fs::rename(partial, *path, error);
    if (error) {
        fs::remove(partial, error);
        Log().Error("QorCache: could not write " + path->string() + ": " + error.message());
        return std::nullopt;
    }
    return path->string();
}

bool QorCache::DoesFileExist(const std::string& folder, const std::string& relativePath) const {
    const auto path = FilePath(folder, relativePath);
    if (!path) return false;
    std::error_code error;
    // A directory of that name, or an error while looking, counts as no file.
    return fs::is_regular_file(*path, error);
}

bool QorCache::MoveFile(const std::string& folder, const std::string& relativePath,
                        const std::string& destinationFolder, const std::string& newFilePath) {
    const auto from = FilePath(folder, relativePath);
    // An empty `newFilePath` keeps the relative path of the source.
    const auto to = FilePath(destinationFolder, newFilePath.empty() ? relativePath : newFilePath);
    if (!from || !to) return false;
    // A rename doesn't create folders, and the destination may be missing, as the recycle folder
    // is after DeleteDirectory.
    if (!CreateCacheDirectoryIfNotExist(to->string(), true)) return false;
    std::error_code error;
    // An existing file at the destination would be replaced, so callers that want to keep it must
    // pass an unused name.
    fs::rename(*from, *to, error);
    if (error) {
        Log().Warning("Moving file failed " + error.message());
        return false;
    }
    return true;
}

bool QorCache::DeleteDirectory(const std::string& folder) {
    const std::string root = GetFolderPath(folder);
    if (root.empty()) return false;
    std::error_code error;
    // A folder that isn't there counts as deleted, as on a first start.
    if (!fs::exists(root, error)) return true;
    fs::remove_all(root, error);
    if (error) {
        Log().Warning("Deleting directory failed " + error.message());
        return false;
    }
    return true;
}

}  // namespace cubeisles
