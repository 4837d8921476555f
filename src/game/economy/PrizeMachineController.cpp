/*
 * Fills nine lasting slots for each popup and hands them out one at a time. FillPrizeItems
 * rewrites the slots and puts pointers to all of them in a pool, and GetRandomPrizeItem takes one
 * pointer out per draw. The pool starts empty, so a successful fill must come before the first
 * draw. The popup's record carries raw slot pointers and callbacks into this controller, which
 * therefore must outlive their use.
 */
#include "game/economy/PrizeMachineController.h"

#include <stdexcept>

#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/economy/EconomyEvents.h"
#include "game/economy/WeightedRandomHelper.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

QorLog& Log() {
    static QorLog log("PrizeMachineController", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    return log;
}

}  // namespace

PrizeMachineController::PrizeMachineController(
    const CustomizationItem& initialRewardBall, std::vector<const CustomizationItem*> items,
    std::unique_ptr<IPrizeMachineRepository> prizeMachineRepository, ICustomizationRepository& repository,
    std::vector<LootableData> lootableCoins)
    : CustomizationContentControllerBase(std::move(items), repository),
      _prizeMachineRepository(std::move(prizeMachineRepository)),
      _lootableCoinData(std::move(lootableCoins)) {
    // Each slot is its own allocation, so the raw pointers taken here stay valid while the owning
    // vector grows.
    for (int i = 0; i < kPrizeCount; ++i) {
        _prizeItems.push_back(std::make_unique<PrizeItem>());
        _prizeItemPointers.push_back(_prizeItems.back().get());
    }
    // The initial ball lives outside the nine slots; the first-time rule returns it in place of
    // the best-prize slot.
    _initialBall.SkinId = initialRewardBall.Id();
    _initialBall.SkinPrize = initialRewardBall.Thumbnail();
    _initialBall.WeightValue = initialRewardBall.Weight();
    _initialBall.CoinPrize = -1;
    _prizeReadyToken = _prizeMachineRepository->PrizeReady.Subscribe([] {});
}

bool PrizeMachineController::FillPrizeItems() {
    _tempPrizeItems = _prizeItemPointers;
    PlayerData& record = PlayerData::Instance();
    try {
        std::vector<const LootableData*> coins;
        for (const LootableData& coin : _lootableCoinData) coins.push_back(&coin);
        // Drawn rewards are not removed from the list, so several of the eight slots can hold the
        // same crystal prize.
        for (int i = 0; i < kBestPrizeIndex; ++i) {
            const LootableData& drawn = WeightedRandomHelper::GetRandom(coins);
            PrizeItem& slot = *_prizeItems[static_cast<std::size_t>(i)];
            slot.CoinPrize = drawn.Coin;
            slot.WeightValue = drawn.Weight();
            slot.SkinId = -1;
            slot.SkinPrize.clear();
        }
        PrizeItem& best = *_prizeItems[kBestPrizeIndex];
        if (!_prizeMachineRepository->InitialRewardGiven()) {
            best.SkinPrize.clear();
            best.SkinId = 0;
            // A negative weight cannot be drawn but still lowers the total: eight crystal slots of
            // weight 1 make 7 with it. SkinId 0 keeps IsCrystals false for this slot.
            best.WeightValue = -1;
            best.CoinPrize = kPlaceholderCoins;
            // While this id is set, ReadSelectedItemId returns it instead of the stored selection,
            // until CloseAction writes -1.
            record.SetPrizeMachinePreviewData(_initialBall.SkinId);
        } else if (LockedItems().empty()) {
            // Taking the front relies on the draws above having thrown for an empty list. On equal
            // amounts the earlier entry wins: of 50, 100 and 100, the first 100 is used, with its
            // own weight.
            const LootableData* largest = coins.front();
            for (const LootableData* coin : coins)
                if (coin->Coin > largest->Coin) largest = coin;
            best.SkinPrize.clear();
            best.CoinPrize = largest->Coin;
            best.WeightValue = largest->Weight();
            best.SkinId = -1;
            record.SetPrizeMachinePreviewCoins(largest->Coin);
        } else {
            const CustomizationItem& skin = WeightedRandomHelper::GetRandom(LockedItems());
            best.SkinPrize = skin.Thumbnail();
            best.SkinId = skin.Id();
            best.WeightValue = skin.Weight();
            record.SetPrizeMachinePreviewData(skin.Id());
        }
        return true;
    } catch (const std::logic_error& failure) {
        Log().Error(std::string("The prize machine can NOT be filled: ") + failure.what());
        // Slots rewritten before the failure keep their new values, but with an empty pool
        // GetRandomPrizeItem returns null.
        _tempPrizeItems.clear();
        return false;
    }
}

PrizeItem* PrizeMachineController::GetRandomPrizeItem() {
    if (_tempPrizeItems.empty()) {
        Log().Error("No prize is left to draw: every box of this popup is open.");
        return nullptr;
    }
    if (!_prizeMachineRepository->InitialRewardGiven()) {
        // The count goes from 0 to 1 and from 1 to 2 on the first two calls, which draw from the
        // pool; the third call returns the initial ball. FillPrizeItems does not reset it, so it
        // carries over from one popup to the next.
        if (_initialRewardCount == 2) {
            _prizeMachineRepository->SetInitialRewardGiven();
            // The last entry is the best-prize slot: the pool is filled in slot order, its weight
            // of -1 keeps it from being drawn, and erasing other entries preserves the order.
            _tempPrizeItems.pop_back();
            return &_initialBall;
        }
        ++_initialRewardCount;
    }
    try {
        std::vector<float> weights;
        // The weights follow the pool's order, so the picked index is valid in both vectors.
        for (const PrizeItem* item : _tempPrizeItems) weights.push_back(item->Weight());
        const std::size_t index =
            WeightedRandomHelper::PickIndex(weights, WeightedRandomHelper::NextUniform());
        PrizeItem* drawn = _tempPrizeItems[index];
        _tempPrizeItems.erase(_tempPrizeItems.begin() + static_cast<std::ptrdiff_t>(index));
        return drawn;
    } catch (const std::logic_error& failure) {
        Log().Error(std::string("No prize can be drawn (the pool's weights leave nothing to pick): ") +
                    failure.what());
        return nullptr;
    }
}

bool PrizeMachineController::CheckLootBoxKeyFinished() const {
    return PlayerData::Instance().LootBoxKeys() == 0;
}

void PrizeMachineController::AddLootBoxKey() {
    // The count is set, not added to: with a minimum of 3, a player holding 1 key ends up with 3,
    // which is enough for IsPrizeReady.
    PlayerData::Instance().SetLootBoxKeys(GameConfig::Instance().PrizeMachineMinimumKeyAmount);
}

void PrizeMachineController::AddCoin(int coinAmount) {
    PlayerData& record = PlayerData::Instance();
    record.SetCrystals(record.Crystals() + coinAmount);
}

bool PrizeMachineController::IsPrizeReady() const {
    return _prizeMachineRepository->IsPrizeReady();
}

void PrizeMachineController::UnlockSkin(int id) {
    if (Repository().UnlockId(id)) EconomyEvents::SkinUnlocked.Raise(id, "PrizeMachine");
}

std::shared_ptr<PrizeMachinePopupParams> PrizeMachineController::GetPrizeMachinePopupParams() {
    auto params = std::make_shared<PrizeMachinePopupParams>();
    params->PrizeItems = _prizeItemPointers;
    params->GetRandomPrize = [this] { return GetRandomPrizeItem(); };
    params->CheckLootBoxKeyFinished = [this] { return CheckLootBoxKeyFinished(); };
    params->AddLootBoxKey = [this] { AddLootBoxKey(); };
    params->DecreaseLootBoxKeyAmount = [this] { _prizeMachineRepository->ConsumeKeys(1); };
    params->PlayerTotalCoinAmount = PlayerData::Instance().Crystals();
    params->AddCoin = [this](int amount) { AddCoin(amount); };
    params->CloseAction = [] {
        // Both previews are cleared because a fill sets one or the other, depending on the kind of
        // best prize.
        PlayerData& record = PlayerData::Instance();
        record.SetPrizeMachinePreviewData(-1);
        record.SetPrizeMachinePreviewCoins(-1);
    };
    params->UnlockSkin = [this](int id) { UnlockSkin(id); };
    return params;
}

}  // namespace cubeisles
