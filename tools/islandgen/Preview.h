#pragma once
// Pictures of an island drawn by the game's own renderer: the island's file text is read by the engine,
// built as the game builds it and drawn by the GL renderer in a hidden window, so a preview shows what the
// game shows. Needs a display (run under xvfb-run where there is none).

#include <memory>
#include <optional>

#include "Island.h"
#include "platform/render/Image.h"

namespace cubeisles::islandgen {

enum class PreviewView {
    Game,      ///< through the island's own camera, portrait 9:16
    Overview,  ///< from the front left and above, landscape, the whole layout and its obstacles
};

/// A hidden window with the GL renderer behind it, reused for every picture of one run.
class PreviewRenderer {
public:
    /// None (with the reason on the console) when there is no display or no GL ES 3.
    static std::unique_ptr<PreviewRenderer> Create(int width, int height);
    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    /// The island, built and settled, as the renderer draws it at the window's size; none on failure.
    std::optional<Image> Render(const Island& island, PreviewView view);

private:
    PreviewRenderer() = default;
    struct Window;
    std::unique_ptr<Window> _window;
};

/// Pastes `tile` into `sheet` with its top-left corner at (x, y).
void Paste(Image& sheet, const Image& tile, int x, int y);

}  // namespace cubeisles::islandgen
