/*
 * Serves the session's customization, loot-box and prize-machine interfaces from one object,
 * forwarding to the customizations it owns and to LootboxController's static functions. Install
 * publishes the object as raw pointers in SessionModules, and the destructor withdraws them so
 * that no slot is left pointing at a dead object.
 */
#include "game/session/EconomyModules.h"

#include "game/economy/LootboxController.h"

namespace cubeisles {

EconomyModules::EconomyModules(std::shared_ptr<const SkinCatalogue> catalogue)
    : _customizations(std::move(catalogue)) {}

EconomyModules::~EconomyModules() {
    Uninstall();
}

void EconomyModules::Install() {
    SessionModules::Customizations = this;
    SessionModules::LootBoxes = this;
}

void EconomyModules::Uninstall() {
    // Each slot is compared first, so a module that took it over later stays installed and a
    // second call changes nothing.
    if (SessionModules::Customizations == this) SessionModules::Customizations = nullptr;
    if (SessionModules::LootBoxes == this) SessionModules::LootBoxes = nullptr;
}

void EconomyModules::Create(bool customizationsEnabled, bool prizeMachineEnabled) {
    _customizations.Create(customizationsEnabled, prizeMachineEnabled);
}

bool EconomyModules::HasCustomizationController() const {
    return _customizations.GetController() != nullptr;
}

bool EconomyModules::HasRouletteController() const {
    return _customizations.Roulette() != nullptr;
}

IPrizeMachine* EconomyModules::PrizeMachine() const {
    // The object itself plays the machine's role; null means there is no machine controller behind
    // it.
    return _customizations.PrizeMachine() ? const_cast<EconomyModules*>(this) : nullptr;
}

void EconomyModules::Initialize() {
    _customizations.InitializeLootBoxes();
}

bool EconomyModules::IsAvailable(int clearedLevel) const {
    return LootboxController::LootboxesEnabled() && LootboxController::LootboxAvailable(clearedLevel);
}

void EconomyModules::Dispose() {
    LootboxController::Dispose();
}

bool EconomyModules::IsPrizeReady() const {
    PrizeMachineController* machine = _customizations.PrizeMachine();
    return machine && machine->IsPrizeReady();
}

}  // namespace cubeisles
