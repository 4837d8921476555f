#pragma once
// Skin thumbnails drawn by the game's own renderer: a ball wearing the skin's texture, lit as in play,
// rendered into a render texture over a transparent background in a hidden window and read back.
// Needs a display (run under xvfb-run where there is none).

#include <memory>
#include <optional>

#include "platform/render/Image.h"
#include "platform/render/Material.h"

namespace cubeisles::skinart {

inline constexpr int kThumbnailSize = 128;

class ThumbnailRenderer {
public:
    /// None (with the reason on the console) when there is no display or no GL ES 3.
    static std::unique_ptr<ThumbnailRenderer> Create();
    ~ThumbnailRenderer();
    ThumbnailRenderer(const ThumbnailRenderer&) = delete;
    ThumbnailRenderer& operator=(const ThumbnailRenderer&) = delete;

    /// The ball (`ball`'s gloss, white albedo, `texture` wrapped round it), kThumbnailSize square, its
    /// edge smoothed; none when the renderer could not draw.
    std::optional<Image> Render(const Image& texture, const Material& ball);

private:
    ThumbnailRenderer() = default;
    struct Window;
    std::unique_ptr<Window> _window;
};

}  // namespace cubeisles::skinart
