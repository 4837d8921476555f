#pragma once
// A minimal PNG writer (8-bit RGB, stored deflate blocks), so the tool needs nothing beyond the
// standard library to show what it made.

#include <cstdint>
#include <string>
#include <vector>

namespace cubeisles::islandgen {

/// Writes `rgb` (width * height * 3 bytes, rows top to bottom) to `path`; false when the file cannot be
/// written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace cubeisles::islandgen
