/*
 * Keeps the keys and the reward flag in the player record and relays key changes as PrizeReady
 * while enough keys are held.
 */
#include "game/economy/PrizeMachineRepository.h"

#include <algorithm>

#include "data/PlayerData.h"
#include "data/StatTable.h"
#include "game/config/GameConfig.h"

namespace cubeisles {

PrizeMachineRepository::PrizeMachineRepository() {
    if (BaseStat* keys = PlayerData::Stats() ? PlayerData::Stats()->Find("LootBoxKeys") : nullptr)
        _keysToken = keys->Changed.Subscribe([this] {
            // With a minimum of 3, a change from 2 to 3 keys raises the event and one from 3 to 2
            // does not.
            if (IsPrizeReady()) PrizeReady.Raise();
        });
}

void PrizeMachineRepository::SetInitialRewardGiven() {
    PlayerData::Instance().SetPMInitialRewardGiven(true);
}

bool PrizeMachineRepository::InitialRewardGiven() const {
    return PlayerData::Instance().PMInitialRewardGiven();
}

void PrizeMachineRepository::ConsumeKeys(int count) {
    PlayerData& record = PlayerData::Instance();
    // Taking 2 keys from 1 stores 0, not -1.
    record.SetLootBoxKeys(std::max(0, record.LootBoxKeys() - count));
}

bool PrizeMachineRepository::IsPrizeReady() const {
    return PlayerData::Instance().LootBoxKeys() >= GameConfig::Instance().PrizeMachineMinimumKeyAmount;
}

}  // namespace cubeisles
