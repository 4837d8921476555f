#pragma once
// Keys ("LootBoxKeys", 0..3) and "PMInitialRewardGiven" of the player record, for the prize machine.

#include "game/economy/IPrizeMachineRepository.h"

namespace cubeisles {

class PrizeMachineRepository : public IPrizeMachineRepository {
public:
    PrizeMachineRepository();
    ~PrizeMachineRepository() override = default;

    void SetInitialRewardGiven() override;
    bool InitialRewardGiven() const override;
    /// Takes `count` keys; never below none.
    void ConsumeKeys(int count) override;
    /// At least PrizeMachineMinimumKeyAmount keys.
    bool IsPrizeReady() const override;

private:
    Subscription _keysToken{};
};

}  // namespace cubeisles
