#pragma once
// The roulette's flow, hosted by the UI controller: building its view model from the skin controllers,
// and the paid spin, a keyed routine that hops a highlight across the locked skins for 1.65 s and then
// charges the price computed when it started, unlocks the reward and selects it.
//
// The balance is compared with the price when the spin starts and charged at its end, also when the
// panel has closed meanwhile. Nothing of the economy takes crystals in between (the panel blocks input
// while Busy, and a second spin is refused while one runs), and the charge never takes the balance below
// zero: a balance that fell short meanwhile is charged what it holds, and the shortfall is logged.

#include <memory>

#include "data/ObservableModel.h"
#include "game/economy/RouletteViewModel.h"
#include "platform/routines/Routine.h"

namespace cubeisles {

class RouletteSpin {
public:
    static constexpr const char* kRoutineKey = "RouletteRoutine";
    static constexpr int kHighlightSteps = 6;
    static constexpr float kFastStep = 0.2f;   ///< game seconds of each of the first three hops
    static constexpr float kSlowStep = 0.35f;  ///< game seconds of each of the last three hops

    /// A fresh model (not busy) whose actions push into `observable`; an empty model without the
    /// customization and roulette controllers.
    static RouletteViewModel BuildModel(std::shared_ptr<ObservableModel<RouletteViewModel>> observable);
    /// The price of a spin now: the base price doubled for every roulette skin owned past the first.
    static int CurrentPrice();
    /// Starts a spin when the balance covers the price; whether it started.
    static bool StartSpin(std::shared_ptr<ObservableModel<RouletteViewModel>> observable);
    static bool IsSpinning();

private:
    static Routine Spin(std::shared_ptr<ObservableModel<RouletteViewModel>> observable, int price);
};

}  // namespace cubeisles
