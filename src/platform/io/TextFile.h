#pragma once
// Reads a whole file of authored text (content, settings) with the checks that a file from outside
// needs: a folder, a pipe or a device is refused rather than opened (a pipe would block the game for
// ever), and so is a file longer than the caller's limit, before a byte of it is read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace cubeisles {

class TextFile {
public:
    /// The file's bytes, or none with the reason in `error` ("it is a folder, not a file", "the file
    /// cannot be opened", "the file holds N bytes, more than M", ...). Never logs.
    static std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* error = nullptr);
};

}  // namespace cubeisles
