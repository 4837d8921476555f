#include "platform/ui/Sprite.h"

#include <unordered_map>

namespace cubeisles {
namespace {
std::uint32_t NextSpriteId() {
    static std::uint32_t next = 0;
    return ++next;
}
}  // namespace

Sprite::Sprite(Image pixels) : _pixels(std::move(pixels)), _id(NextSpriteId()) {}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
    // Weak entries: a sprite nobody draws any more is freed, and loaded again if it is asked for.
    static std::unordered_map<std::string, std::weak_ptr<Sprite>> cache;
    if (auto it = cache.find(path); it != cache.end())
        if (auto s = it->second.lock()) return s;
    Image pixels = Image::LoadPng(path);  // logs why when it fails
    if (pixels.Empty()) return nullptr;
    auto sprite = std::make_shared<Sprite>(std::move(pixels));
    cache[path] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImage(Image pixels) {
    return std::make_shared<Sprite>(std::move(pixels));
}

void Sprite::SetPixels(Image pixels) {
    _pixels = std::move(pixels);
    ++_version;
}

Image Sprite::ExchangePixels(Image pixels) {
    std::swap(_pixels, pixels);
    ++_version;
    return pixels;
}

}  // namespace cubeisles
