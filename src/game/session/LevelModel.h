#pragma once
// One level: its islands in stage order (element 0 is stage 1). Templates are shared, never copied.

#include <memory>
#include <vector>

#include "game/world/IslandTemplateFile.h"

namespace cubeisles {

using IslandTemplateRef = std::shared_ptr<const IslandTemplateData>;

struct LevelModel {
    std::vector<IslandTemplateRef> Islands;  ///< stage order

    LevelModel() = default;
    explicit LevelModel(std::vector<IslandTemplateRef> islands) : Islands(std::move(islands)) {}
};

}  // namespace cubeisles
