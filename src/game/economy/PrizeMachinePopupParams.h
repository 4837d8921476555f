#pragma once
// What the prize machine popup is opened with: its nine boxes and the machine's callbacks (draw a prize,
// keys, crystals, unlocks, and the clean-up when it has closed).

#include <functional>
#include <vector>

#include "game/economy/PrizeItem.h"
#include "navigation/PopupParams.h"

namespace cubeisles {

class PrizeMachinePopupParams : public PopupParams {
public:
    static constexpr const char* ContentTypeName = "PrizeMachinePopup";

    PrizeMachinePopupParams() : PopupParams(ContentTypeName) {}

    std::vector<PrizeItem*> PrizeItems;             ///< the machine's nine entries
    std::function<PrizeItem*()> GetRandomPrize;     ///< the next box's prize; none when nothing is left
    std::function<bool()> CheckLootBoxKeyFinished;  ///< no key left
    std::function<void()> AddLootBoxKey;            ///< keys back to three
    std::function<void()> DecreaseLootBoxKeyAmount;
    int PlayerTotalCoinAmount = 0;  ///< "Crystals" when the record was built
    std::function<void(int)> AddCoin;
    std::function<void()> CloseAction;    ///< clears the previews once the popup has closed
    std::function<void(int)> UnlockSkin;  ///< owns a skin (not selected)
};

}  // namespace cubeisles
