#pragma once
// Tints the stage field under the islands by the player's level, cycling through an authored list of
// colours so that consecutive levels feel different, and stepping on past a colour that the level's
// islands would not stand out from (FieldContrast).

#include <map>
#include <string>
#include <vector>

#include "game/world/FieldContrast.h"
#include "game/world/IslandTemplateFile.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace cubeisles {

class StageFieldMaterialController : public Component {
    CUBEISLES_COMPONENT(StageFieldMaterialController)

public:
    StageFieldMaterialController() = default;
    StageFieldMaterialController(const StageFieldMaterialController&) = default;

    MaterialId _stageFieldMaterial = 0;  ///< the material every island's stage field shares
    std::vector<Color> _colors;          ///< non-empty; level 1 takes the first

    /// Sets the material's colour for `playerLevel`, whose islands (complete designs) are `islands`:
    /// the level's entry of the cycle when they all read against it, else the next that they do.
    void SetStageFieldMaterialColor(int playerLevel,
                                    const std::vector<const IslandTemplateData*>& islands = {});
    /// Index into _colors that SetStageFieldMaterialColor takes; -1 without colours.
    int ChosenColorIndex(int playerLevel, const std::vector<const IslandTemplateData*>& islands);
    /// Index into _colors for a level: (level − 1) mod count, never negative.
    static int ColorIndexFor(int playerLevel, int colorCount);
    /// The game's field colours in cycle order (mint, sky, lilac, peach, aqua, lemon, rose).
    static std::vector<Color> ShippedColors();

private:
    /// The design's palette, summed up the first time the design is met (by its Id).
    const IslandPalette& PaletteOf(const IslandTemplateData& design);

    std::map<std::string, IslandPalette> _palettes;
};

}  // namespace cubeisles
