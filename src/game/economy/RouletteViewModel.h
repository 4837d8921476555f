#pragma once
// The roulette as its view shows it: one item per roulette skin, the price of a spin and whether the
// player can pay it, whether anything is left to win, whether a spin is running, and the spin action.
// Rebuilt after every change and pushed through an ObservableModel; a running spin only flips the
// Busy, Highlighted and Selected flags of the model it pushed.

#include <functional>
#include <memory>

#include "data/EnumerableResult.h"
#include "game/economy/CustomizationItemViewModel.h"

namespace cubeisles {

struct RouletteViewModel {
    EnumerableResult<std::shared_ptr<RouletteItemViewModel>> Items;
    std::function<void()> UnlockAction;
    int Price = 0;
    bool Busy = false;
    bool UnlockButtonVisible = false;
    bool HasEnoughCoin = false;
};

}  // namespace cubeisles
