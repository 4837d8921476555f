/*
 * Stores pixels as tightly packed RGBA bytes and passes them to and from stb, whose implementation
 * is compiled here with only the PNG decoder. Both readers ask stb for four channels, copy its
 * buffer into an Image and free it. Failures are logged and come back as false or an empty image.
 */
#include "platform/render/Image.h"

#include <cstdint>
#include <cstring>

#include "platform/core/PlatformLog.h"

// Static linkage keeps our copies of stb apart from any other part of the engine that embeds them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace cubeisles {

// Negative sizes become 0. The buffer is sized from the clamped members, so they must stay
// declared before _pixels. Widening before the multiplication matters: 30000 x 30000 x 4 bytes
// would overflow an int.
Image::Image(int width, int height)
    : _width(width > 0 ? width : 0),
      _height(height > 0 ? height : 0),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {}

Rgba8 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 c) {
    // Writes outside the picture are dropped, so callers may draw across its border.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::FlipRows() {
    const std::size_t stride = static_cast<std::size_t>(_width) * 4;
    std::vector<std::uint8_t> row(stride);
    // Rows are swapped in pairs from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, and
    // the middle one stays.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* a = &_pixels[y * stride];
        std::uint8_t* b = &_pixels[(_height - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        PlatformLog::Write(LogKind::Error, "Image: nothing to write to " + path + " (the picture is empty)");
        return false;
    }
    // The last argument is the distance between rows in bytes; rows have no padding.
    if (!stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4)) {
        PlatformLog::Write(LogKind::Error, "Image: could not write " + path);
        return false;
    }
    return true;
}

Image Image::LoadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA whatever the file holds, which the copy below relies on for its
    // size; channels receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        PlatformLog::Write(LogKind::Error,
                           "Image: could not read " + path + " (" + std::string(stbi_failure_reason()) + ")");
        return {};
    }
    Image img(w, h);
    std::memcpy(img._pixels.data(), data, img._pixels.size());
    stbi_image_free(data);
    return img;
}

// The result owns its pixels, so the bytes need to live only until the call returns.
Image Image::DecodePng(std::string_view bytes) {
    // stb takes an int length; anything larger is no picture this game could use.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        PlatformLog::Write(LogKind::Error, "Image: no PNG data to decode");
        return {};
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        PlatformLog::Write(LogKind::Error,
                           "Image: could not decode PNG data (" + std::string(stbi_failure_reason()) + ")");
        return {};
    }
    Image img(w, h);
    std::memcpy(img._pixels.data(), data, img._pixels.size());
    stbi_image_free(data);
    return img;
}

}  // namespace cubeisles
