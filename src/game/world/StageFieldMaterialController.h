#pragma once
// Tints the stage field under the islands by the player's level, cycling through an authored list of
// colours so that consecutive levels feel different.

#include <vector>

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

    /// Sets the material's colour to the entry for `playerLevel` (levels cycle through the list).
    void SetStageFieldMaterialColor(int playerLevel);
    /// Index into _colors for a level: (level − 1) mod count, never negative.
    static int ColorIndexFor(int playerLevel, int colorCount);
};

}  // namespace cubeisles
