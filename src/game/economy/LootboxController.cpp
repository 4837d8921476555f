/*
 * Keeps one static reward pool and turns it into boxes whose credit is deferred. Initialize builds
 * the pool and subscribes to the repository's unlock event, whose handler drops skins once they
 * are owned. CreateLootbox picks a reward and pairs it with a closure that pays it out when run.
 * The repository is held by raw pointer, so it must stay alive until Dispose.
 */
#include "game/economy/LootboxController.h"

#include <algorithm>
#include <stdexcept>

#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/economy/EconomyEvents.h"
#include "game/economy/WeightedRandomHelper.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

QorLog& Log() {
    static QorLog log("LootboxController", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    return log;
}

}  // namespace

void LootboxController::Initialize(const LootableData& initialReward,
                                   const std::vector<LootableData>& lootableCoins,
                                   const std::vector<LootableData>& lootableSkins,
                                   ICustomizationRepository& repository) {
    _unlockedToken.Reset();
    _enabled = true;
    _initialReward = initialReward;
    _repository = &repository;
    _lootables.clear();
    const ObservableList<int>& unlocked = repository.GetUnlockedItemIds();
    // The unlock handler reacts to later changes only, so skins owned at this point have to be
    // filtered out here.
    for (const LootableData& skin : lootableSkins)
        if (!skin.Skin || !unlocked.Contains(skin.Skin->Id())) _lootables.push_back(skin);
    _lootables.insert(_lootables.end(), lootableCoins.begin(), lootableCoins.end());
    _unlockedToken = repository.UnlockedItemsChanged.Subscribe([] { OnUnlockedCustomizationsChanged(); });
}

bool LootboxController::LootboxAvailable(int level) {
    // Zero is a multiple of every interval, so without this test level 0 would earn a box.
    if (level == 0) return false;
    const int interval = GameConfig::Instance().LootboxInterval;
    // This must come before the remainder below, which would divide by zero. With an interval of
    // 3, levels 3 and 6 earn a box and level 4 does not.
    if (interval == 0) return false;
    if (interval == -1 || interval == 1) return true;
    return level % interval == 0;
}

LootboxFactory LootboxController::GetRandomLootboxFactory() {
    return [] { return CreateLootbox(); };
}

std::function<void()> LootboxController::CollectAction(const LootableData& reward, bool firstTime) {
    const int skinId = reward.Skin ? reward.Skin->Id() : -1;
    const int coin = reward.Coin;
    // The closure copies the id and the amount, so it stays valid after the reward object is gone.
    // The balance is read when it runs, not when the box is created.
    return [skinId, coin, firstTime] {
        PlayerData& record = PlayerData::Instance();
        if (skinId != -1) {
            if (_repository && _repository->UnlockId(skinId))
                EconomyEvents::SkinUnlocked.Raise(skinId, "LootBox");
        } else {
            record.SetCrystals(record.Crystals() + coin);
        }
        // The flag is set on collecting, not on offering, so a first box that is never opened
        // leaves the first-time reward pending.
        if (firstTime) record.SetLBInitialRewardGiven(true);
        EconomyEvents::LootBoxRevealed.Raise(skinId, skinId == -1 ? coin : 0, record.Crystals());
    };
}

std::pair<LootableData, std::function<void()>> LootboxController::CreateLootbox() {
    const PlayerData& record = PlayerData::Instance();
    // The first-time skin may have been won in the roulette or the prize machine meanwhile: a box must
    // never offer a skin already owned, so the first box then holds a draw like any other.
    const bool initialOwned = _initialReward.Skin && _repository &&
                              _repository->GetUnlockedItemIds().Contains(_initialReward.Skin->Id());
    if (!record.LBInitialRewardGiven() && !initialOwned)
        return {_initialReward, CollectAction(_initialReward, true)};
    try {
        std::vector<const LootableData*> pool;
        for (const LootableData& entry : _lootables) pool.push_back(&entry);
        const LootableData& reward = WeightedRandomHelper::GetRandom(pool);
        // With the flag still unset, this point is reached only when the first-time skin is
        // already owned. The drawn box then counts as the first one and sets the flag.
        return {reward, CollectAction(reward, !record.LBInitialRewardGiven())};
    } catch (const std::logic_error& failure) {
        Log().Error(std::string("No loot box reward can be drawn: ") + failure.what());
        LootableData nothing(0, 0);
        return {nothing, CollectAction(nothing, false)};
    }
}

void LootboxController::OnUnlockedCustomizationsChanged() {
    if (!_repository) return;
    const ObservableList<int>& unlocked = _repository->GetUnlockedItemIds();
    std::erase_if(_lootables, [&unlocked](const LootableData& entry) {
        return entry.Skin && unlocked.Contains(entry.Skin->Id());
    });
}

void LootboxController::Dispose() {
    _unlockedToken.Reset();
    _enabled = false;
    _repository = nullptr;
    _lootables.clear();
    _initialReward = LootableData();
}

}  // namespace cubeisles
