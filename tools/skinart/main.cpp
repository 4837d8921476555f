// skinart: paints the ball skins of cubeisles and draws their thumbnails with the game's renderer.
//
//   skinart [--out DIR]        write DIR/textures/skin_<id>.png and DIR/thumbs/skin_<id>.png
//                              (default: content/skins)
//   skinart --check [DIR]      prove that the files in DIR are what this program makes
//   skinart --list             the skins' ids and patterns
//
// Textures depend on nothing but this program and the game's ball colour: the same build paints the
// same pixels, and --check compares them exactly. Thumbnails come from the GL driver, whose rounding may
// differ from machine to machine, so --check holds them to their shape everywhere (the size, a ball in
// the middle, transparent corners) and, where a display lets it draw them again, to a small tolerance.
// Thumbnails need a display (run under xvfb-run where there is none).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "BallLook.h"
#include "SkinTextures.h"
#include "Thumbnail.h"
#include "platform/render/Image.h"

using namespace cubeisles;
using namespace cubeisles::skinart;
namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: skinart [--out DIR] | --check [DIR] | --list\n"
    "  --out DIR    write DIR/textures/skin_<id>.png and DIR/thumbs/skin_<id>.png (default content/skins)\n"
    "  --check DIR  compare the files in DIR with what this program makes\n"
    "  --list       the skins and their patterns\n";

fs::path DefaultDirectory() {
    return fs::path(CUBEISLES_CONTENT_DIR) / "skins";
}

std::optional<Rgb> ClassicColour(Material& ball) {
    std::optional<Material> found =
        GameBallMaterial((fs::path(CUBEISLES_CONTENT_DIR) / "islands" / "00_Tower.json").string());
    if (!found) return std::nullopt;
    ball = *found;
    // The texture is multiplied with a white albedo when a skin is worn, so the plain skin carries the
    // ball's own colour: to the byte, the ball the game shows without a skin.
    auto byte = [](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0; };
    return Rgb{byte(ball.Albedo.r), byte(ball.Albedo.g), byte(ball.Albedo.b)};
}

bool SameImage(const Image& a, const Image& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Width()) * a.Height() * 4) == 0;
}

/// What is wrong with a thumbnail's shape, empty when nothing: its size, a ball that fills its middle,
/// and a transparent rim round it.
std::string ThumbnailShapeProblem(const Image& img) {
    if (img.Width() != kThumbnailSize || img.Height() != kThumbnailSize) return "is not 128 x 128";
    double covered = 0, cx = 0, cy = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const double a = img.At(x, y).a / 255.0;
            covered += a;
            cx += a * (x + 0.5);
            cy += a * (y + 0.5);
        }
    if (covered <= 0) return "is empty";
    cx /= covered;
    cy /= covered;
    const double half = kThumbnailSize / 2.0;
    if (std::fabs(cx - half) > 2 || std::fabs(cy - half) > 2) return "has its ball off centre";
    const double share = covered / (kThumbnailSize * kThumbnailSize);
    // A disc of 80 to 95 per cent of the width covers 50 to 71 per cent of the square.
    if (share < 0.5 || share > 0.71) return "has a ball of the wrong size";
    for (int c : {0, kThumbnailSize - 1})
        if (img.At(c, 0).a || img.At(0, c).a || img.At(c, kThumbnailSize - 1).a ||
            img.At(kThumbnailSize - 1, c).a)
            return "has no transparent corners";
    if (img.At(kThumbnailSize / 2, kThumbnailSize / 2).a != 255) return "is not opaque in the middle";
    return {};
}

/// Whether two drawings of one thumbnail agree as closely as two GL drivers may: on average within 2
/// of 255 per channel, and no more than 2 per cent of the pixels off by more than 32.
bool CloseEnough(const Image& a, const Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    double total = 0;
    int far = 0;
    const int n = a.Width() * a.Height();
    for (int i = 0; i < n * 4; i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int d = std::abs(a.Data()[i + c] - b.Data()[i + c]);
            total += d;
            worst = std::max(worst, d);
        }
        far += worst > 32;
    }
    return total / (n * 4.0) <= 2.0 && far * 50 <= n;
}

int Write(const fs::path& dir) {
    Material ball;
    const std::optional<Rgb> classic = ClassicColour(ball);
    if (!classic) return 1;
    std::unique_ptr<ThumbnailRenderer> thumbnails = ThumbnailRenderer::Create();
    if (!thumbnails) {
        std::fprintf(stderr, "skinart: the thumbnails need a display and GL ES 3 (try xvfb-run -a)\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(dir / "textures", ec);
    fs::create_directories(dir / "thumbs", ec);
    for (const SkinPattern& skin : SkinPatterns()) {
        const Image texture = MakeSkinTexture(skin.Id, *classic);
        const std::optional<Image> thumbnail = thumbnails->Render(texture, ball);
        if (!thumbnail) {
            std::fprintf(stderr, "skinart: the renderer drew no thumbnail of skin %d\n", skin.Id);
            return 1;
        }
        if (const std::string problem = ThumbnailShapeProblem(*thumbnail); !problem.empty()) {
            std::fprintf(stderr, "skinart: the thumbnail of skin %d %s\n", skin.Id, problem.c_str());
            return 1;
        }
        if (!texture.SavePng((dir / "textures" / SkinFileName(skin.Id)).string()) ||
            !thumbnail->SavePng((dir / "thumbs" / SkinFileName(skin.Id)).string()))
            return 1;
    }
    std::printf("skinart: wrote %zu textures and thumbnails to %s\n", SkinPatterns().size(), dir.c_str());
    return 0;
}

int Check(const fs::path& dir) {
    Material ball;
    const std::optional<Rgb> classic = ClassicColour(ball);
    if (!classic) return 1;
    std::unique_ptr<ThumbnailRenderer> thumbnails = ThumbnailRenderer::Create();
    if (!thumbnails) std::printf("skinart: no display: thumbnails are checked for their shape only\n");
    int problems = 0;
    auto problem = [&](int id, const std::string& text) {
        std::fprintf(stderr, "skinart: skin %d: %s\n", id, text.c_str());
        ++problems;
    };
    for (const SkinPattern& skin : SkinPatterns()) {
        const Image texture = MakeSkinTexture(skin.Id, *classic);
        const fs::path texturePath = dir / "textures" / SkinFileName(skin.Id);
        if (!SameImage(Image::LoadPng(texturePath.string()), texture))
            problem(skin.Id, texturePath.string() + " is not what skinart paints (run skinart --out)");
        const fs::path thumbPath = dir / "thumbs" / SkinFileName(skin.Id);
        const Image stored = Image::LoadPng(thumbPath.string());
        if (const std::string shape = ThumbnailShapeProblem(stored); !shape.empty()) {
            problem(skin.Id, thumbPath.string() + " " + shape);
            continue;
        }
        if (!thumbnails) continue;
        const std::optional<Image> drawn = thumbnails->Render(texture, ball);
        if (!drawn || !CloseEnough(stored, *drawn))
            problem(skin.Id, thumbPath.string() + " is not what the renderer draws (run skinart --out)");
    }
    if (problems) return 1;
    std::printf("skinart: %zu textures equal, %zu thumbnails %s\n", SkinPatterns().size(),
                SkinPatterns().size(), thumbnails ? "drawn alike" : "well formed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "out";
    fs::path dir = DefaultDirectory();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (arg == "--out" || arg == "--check") {
            mode = arg.substr(2);
            if (hasValue) dir = argv[++i];
        } else if (arg == "--list") {
            mode = "list";
        } else {
            std::fputs(kUsage, arg == "--help" ? stdout : stderr);
            return arg == "--help" ? 0 : 2;
        }
    }
    if (mode == "list") {
        for (const SkinPattern& skin : SkinPatterns()) std::printf("%2d %s\n", skin.Id, skin.Name);
        return 0;
    }
    return mode == "check" ? Check(dir) : Write(dir);
}
