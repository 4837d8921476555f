#pragma once
// An offline picture of an island, drawn by a small software rasterizer with the game's look (sky
// gradient, pastel stage field, flat-lit cubes with darker edges, a soft shadow), so designs can be
// judged before the game's renderer exists.

#include <string>
#include <vector>

#include "Island.h"

namespace cubeisles::islandgen {

enum class PreviewView {
    Game,      ///< through the island's own camera, portrait 9:16, with the best shot's aim markers
    Overview,  ///< from the front left and above, landscape, the whole layout and its obstacles
};

struct PreviewImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgb;
};

PreviewImage RenderPreview(const Island& island, PreviewView view, int width, int height,
                           const ShotSurvey* survey = nullptr);

/// Pastes `tile` into `sheet` with its top-left corner at (x, y).
void Paste(PreviewImage& sheet, const PreviewImage& tile, int x, int y);

}  // namespace cubeisles::islandgen
