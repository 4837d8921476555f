#pragma once
// A picture for UI images: RGBA pixels read from a PNG (or made in code), kept in memory so that a
// graphics backend can upload it when it is first drawn and again whenever it changes. Images hold
// sprites by shared pointer; loading the same path twice gives the same sprite.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace cubeisles {

class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    /// The sprite of a PNG file; none (and a log entry) when it cannot be read. Cached by path.
    static std::shared_ptr<Sprite> Load(const std::string& path);
    /// A sprite of pixels made in code.
    static std::shared_ptr<Sprite> FromImage(Image pixels);

    int Width() const { return _pixels.Width(); }
    int Height() const { return _pixels.Height(); }
    const Image& Pixels() const { return _pixels; }
    /// Replaces the pixels; backends upload them again.
    void SetPixels(Image pixels);
    /// Replaces the pixels and hands the old ones back, so that a stream of frames can reuse them.
    Image ExchangePixels(Image pixels);
    /// Unique for the life of the process; backends key their textures on it.
    std::uint32_t Id() const { return _id; }
    /// Changes whenever the pixels change.
    std::uint32_t Version() const { return _version; }

    explicit Sprite(Image pixels);

private:
    Image _pixels;
    std::uint32_t _id;
    std::uint32_t _version = 1;
};

}  // namespace cubeisles
