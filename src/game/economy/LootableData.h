#pragma once
// One authored reward of the loot boxes and of the prize machine's crystal prizes: crystals, or a skin
// when `Skin` is set. A skin reward weighs what its skin weighs.

#include "game/economy/CustomizationItem.h"
#include "game/economy/IWeighted.h"

namespace cubeisles {

class LootableData : public IWeighted {
public:
    LootableData() = default;
    /// A crystal reward.
    LootableData(int coin, float weight) : Coin(coin), _weight(weight) {}
    /// A skin reward.
    explicit LootableData(const CustomizationItem* skin) : Skin(skin) {}

    int Coin = 0;                             ///< crystals given when there is no skin
    const CustomizationItem* Skin = nullptr;  ///< the catalogue's entry; none for a crystal reward

    float Weight() const override { return Skin ? Skin->Weight() : _weight; }

private:
    float _weight = 1;
};

}  // namespace cubeisles
