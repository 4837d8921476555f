#pragma once
// An RGBA picture in memory (8 bits a channel, rows from the top), read from and written to PNG files
// and decoded from PNG bytes in memory.
// Screenshots and render-texture reads come back as one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cubeisles {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    /// Pixel at column x, row y counted from the top; outside the picture: transparent black.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 c);
    std::uint8_t* Data() { return _pixels.data(); }
    const std::uint8_t* Data() const { return _pixels.data(); }
    /// Turns the picture upside down (GL reads rows from the bottom).
    void FlipRows();

    /// Writes a PNG; false (and a log entry) when the file cannot be written.
    bool SavePng(const std::string& path) const;
    /// Reads a PNG (or any picture stb_image knows); an empty image and a log entry on failure.
    static Image LoadPng(const std::string& path);
    /// Decodes a PNG held in memory (a download); an empty image and a log entry when it is not one.
    static Image DecodePng(std::string_view bytes);

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace cubeisles
