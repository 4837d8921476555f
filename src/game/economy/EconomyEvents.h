#pragma once
// What the economy announces as it happens, for the event log and anyone else who follows the run: boxes
// offered and opened, prizes drawn, skins won and worn, crystals spent. Every event carries the ids and
// amounts it is about; balances are the "Crystals" record after the event.

#include <string>

#include "platform/core/Event.h"

namespace cubeisles {

struct EconomyEvents {
    /// A loot box popup opened: (reward's skin id or -1, reward's crystals).
    static inline Event<int, int> LootBoxOffered;
    /// A loot box was opened and credited: (skin id or -1, crystals, balance after).
    static inline Event<int, int, int> LootBoxRevealed;
    /// The prize machine popup opened: (keys held, best prize's skin id or -1, best prize's crystals).
    static inline Event<int, int, int> PrizeMachineOpened;
    /// A prize box was opened: (box index, skin id or -1, crystals, keys left, balance after).
    static inline Event<int, int, int, int, int> PrizeDrawn;
    /// A skin joined the owned ones: (skin id, source: "Roulette", "PrizeMachine", "LootBox").
    static inline Event<int, const std::string&> SkinUnlocked;
    /// A skin was selected: (skin id).
    static inline Event<int> SkinSelected;
    /// Crystals were spent: (amount, what on, balance after).
    static inline Event<int, const std::string&, int> CrystalsSpent;
};

}  // namespace cubeisles
