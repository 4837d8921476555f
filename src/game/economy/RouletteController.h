#pragma once
// The roulette's skins: a feature controller over the roulette's part of the catalogue that draws the
// reward of a spin among the still-locked ones.

#include "game/economy/CustomizationContentControllerBase.h"

namespace cubeisles {

class RouletteController : public CustomizationContentControllerBase {
public:
    using CustomizationContentControllerBase::CustomizationContentControllerBase;
    /// A locked roulette skin, drawn by weight; none (with an error logged) when none is locked.
    const CustomizationItem* GetRouletteReward() const;
};

}  // namespace cubeisles
