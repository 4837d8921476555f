#pragma once
// The economy as the start-up assembles it from the skin catalogue: always the ownership store (which
// unlocks and selects the default skin on a first start); with customizations switched on the game-wide
// skin controller and the roulette's; with the prize machine also on, the prize machine; and, on their
// own switch, the loot boxes. The screens reach the parts through Current(); a part that is switched off
// reads as none.

#include <memory>

#include "game/economy/CustomizationController.h"
#include "game/economy/CustomizationItem.h"
#include "game/economy/CustomizationsRepository.h"
#include "game/economy/PrizeMachineController.h"
#include "game/economy/RouletteController.h"
#include "game/economy/SkinCatalogue.h"

namespace cubeisles {

class Customizations {
public:
    using Controller = CustomizationController<CustomizationItem>;

    explicit Customizations(std::shared_ptr<const SkinCatalogue> catalogue);
    ~Customizations();
    Customizations(const Customizations&) = delete;
    Customizations& operator=(const Customizations&) = delete;

    /// The one made at start-up, or none.
    static Customizations* Current();

    /// Makes the repository and the controllers the switches allow.
    void Create(bool customizationsEnabled, bool prizeMachineEnabled);
    /// Sets up the loot boxes over the catalogue's rewards (the prize machine's first ball left out).
    void InitializeLootBoxes();
    void Dispose();

    const SkinCatalogue& Catalogue() const { return *_catalogue; }
    CustomizationsRepository* Repository() const { return _repository.get(); }
    Controller* GetController() const { return _controller.get(); }
    cubeisles::RouletteController* Roulette() const { return _roulette.get(); }
    PrizeMachineController* PrizeMachine() const { return _prizeMachine.get(); }

private:
    std::shared_ptr<const SkinCatalogue> _catalogue;
    std::unique_ptr<CustomizationsRepository> _repository;
    std::unique_ptr<Controller> _controller;
    std::unique_ptr<cubeisles::RouletteController> _roulette;
    std::unique_ptr<PrizeMachineController> _prizeMachine;
    bool _lootBoxes = false;
};

}  // namespace cubeisles
