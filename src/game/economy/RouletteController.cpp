/*
 * Draws a reward from the locked skins and turns the draw's exception into a null result, so
 * callers must test the pointer before using it.
 */
#include "game/economy/RouletteController.h"

#include <stdexcept>

#include "game/economy/WeightedRandomHelper.h"
#include "runtime/QorLog.h"

namespace cubeisles {

const CustomizationItem* RouletteController::GetRouletteReward() const {
    try {
        return &WeightedRandomHelper::GetRandom(LockedItems());
    } catch (const std::logic_error& failure) {
        QorLog("RouletteController", DebugLevels::Info, QorLog::Errors::AlwaysWrite)
            .Error(std::string("No roulette reward: ") + failure.what());
        return nullptr;
    }
}

}  // namespace cubeisles
