#pragma once
// The prize machine: nine boxes refilled before every popup (eight crystal prizes drawn from the crystal
// rewards, one best prize: a locked prize-machine skin, or the largest crystal reward once every one is
// owned), the draw of one box per key with its first-time rule (the first popup ever gives crystals,
// crystals, then the initial ball), and the popup's record.
//
// The first-time rule keeps the best-prize slot out of the draw by its weight of -1. A draw that could
// then pick nothing (the other weights summing to 1 or less, or an empty pool) fails with a logged error
// and returns none; the authored crystal weights are bounded so that it cannot happen in play.

#include <memory>
#include <vector>

#include "game/economy/CustomizationContentControllerBase.h"
#include "game/economy/IPrizeMachineRepository.h"
#include "game/economy/LootableData.h"
#include "game/economy/PrizeItem.h"
#include "game/economy/PrizeMachinePopupParams.h"
#include "platform/core/Event.h"

namespace cubeisles {

class PrizeMachineController : public CustomizationContentControllerBase {
public:
    static constexpr int kPrizeCount = 9;
    static constexpr int kBestPrizeIndex = 8;
    static constexpr int kPlaceholderCoins = 50;  ///< shown nowhere: the placeholder is never drawn

    PrizeMachineController(const CustomizationItem& initialRewardBall,
                           std::vector<const CustomizationItem*> items,
                           std::unique_ptr<IPrizeMachineRepository> prizeMachineRepository,
                           ICustomizationRepository& repository, std::vector<LootableData> lootableCoins);

    const std::vector<PrizeItem*>& GetPrizeItems() const { return _prizeItemPointers; }
    /// Refills the nine entries and the pool for a popup; false (logged) when no crystal prize can be drawn.
    bool FillPrizeItems();
    /// One box's prize, removed from the pool; none (logged) when nothing can be drawn.
    PrizeItem* GetRandomPrizeItem();
    bool CheckLootBoxKeyFinished() const;
    void AddLootBoxKey();
    void AddCoin(int coinAmount);
    bool IsPrizeReady() const;
    /// Owns the skin `id` unless it is owned already.
    void UnlockSkin(int id);
    std::shared_ptr<PrizeMachinePopupParams> GetPrizeMachinePopupParams();

    /// Entries left in this popup's pool.
    std::size_t PoolSize() const { return _tempPrizeItems.size(); }
    IPrizeMachineRepository& PrizeMachineRepository() const { return *_prizeMachineRepository; }
    const PrizeItem& InitialBall() const { return _initialBall; }

private:
    std::vector<std::unique_ptr<PrizeItem>> _prizeItems;
    std::vector<PrizeItem*> _prizeItemPointers;
    std::vector<PrizeItem*> _tempPrizeItems;
    PrizeItem _initialBall;
    int _initialRewardCount = 0;
    std::unique_ptr<IPrizeMachineRepository> _prizeMachineRepository;
    std::vector<LootableData> _lootableCoinData;
    Subscription _prizeReadyToken{};
};

}  // namespace cubeisles
