#pragma once
// The prize machine's keys and its first-time reward flag, over the player record.

#include "platform/core/Event.h"

namespace cubeisles {

class IPrizeMachineRepository {
public:
    virtual ~IPrizeMachineRepository() = default;
    /// Raised on every change of the keys after which the machine is ready.
    Event<> PrizeReady;
    virtual void SetInitialRewardGiven() = 0;
    virtual bool InitialRewardGiven() const = 0;
    virtual void ConsumeKeys(int count) = 0;
    virtual bool IsPrizeReady() const = 0;
};

}  // namespace cubeisles
