#pragma once
// What a finished download became, by the type its server declared: text (JSON) or a decoded picture.

#include <string>

#include "platform/render/Image.h"

namespace cubeisles {

enum class FileTypes { AssetBundle = 0, AudioClip = 1, MovieTexture = 2, Texture2D = 3, Bytes = 4, Text = 5 };

class QorDownloadedFile {
public:
    explicit QorDownloadedFile(FileTypes type) : FileType(type) {}
    virtual ~QorDownloadedFile() = default;
    FileTypes FileType;
};

class QorDownloadedText final : public QorDownloadedFile {
public:
    explicit QorDownloadedText(std::string text) : QorDownloadedFile(FileTypes::Text), Text(std::move(text)) {}
    std::string Text;
};

/// A picture in 32-bit RGBA.
class QorDownloadedTexture2D final : public QorDownloadedFile {
public:
    explicit QorDownloadedTexture2D(Image image)
        : QorDownloadedFile(FileTypes::Texture2D), Texture2D(std::move(image)) {}
    Image Texture2D;
};

}  // namespace cubeisles
