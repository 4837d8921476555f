#pragma once
// One box of the prize machine: crystals (`SkinId` -1) or a skin, with its weight in the machine's draw.
// The machine keeps nine of them and refills them before every popup.

#include <string>

#include "game/economy/IWeighted.h"

namespace cubeisles {

class PrizeItem : public IWeighted {
public:
    std::string SkinPrize;  ///< thumbnail of the skin prize; empty for crystals
    int CoinPrize = 0;      ///< crystals of a crystal prize
    int SkinId = -1;        ///< the skin prize's id; -1: a crystal prize
    float WeightValue = 0;  ///< settable weight; -1 keeps the entry out of every draw

    float Weight() const override { return WeightValue; }
    bool IsCrystals() const { return SkinId == -1; }
};

}  // namespace cubeisles
