/*
 * Checks a file's type and size before reading it into a string, and reports a failed check as a
 * reason text.
 */
#include "platform/io/TextFile.h"

#include <fstream>
#include <system_error>

namespace cubeisles {

std::optional<std::string> TextFile::Read(const std::filesystem::path& file, std::size_t maxBytes,
                                          std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Tested before ec, because status() may set ec for a missing file too, and the general
    // message would then win.
    if (status.type() == std::filesystem::file_type::not_found) return fail("the file does not exist");
    if (ec) return fail("the file cannot be opened (" + ec.message() + ")");
    if (status.type() == std::filesystem::file_type::directory) return fail("it is a folder, not a file");
    if (status.type() != std::filesystem::file_type::regular) return fail("it is not a regular file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("the file cannot be opened (" + ec.message() + ")");
    // A file of exactly maxBytes passes. Checking before the buffer is made also caps the memory
    // used.
    if (size > maxBytes)
        return fail("the file holds " + std::to_string(size) + " bytes, more than " +
                    std::to_string(maxBytes));
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("the file cannot be opened");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank while being read gives what was there; one that grew is cut at its old size,
    // which the parser then refuses as broken text.
    if (in.bad()) return fail("the file cannot be read");
    // A short read sets eofbit and failbit but not badbit, so it gets here. With 100 bytes
    // expected and 60 read, this cuts off the 40 filler zeros.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace cubeisles
