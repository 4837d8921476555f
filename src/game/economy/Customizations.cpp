/*
 * Owns the parts of the skin economy and makes them in dependency order: the repository first,
 * then the controllers that are given a reference to it. The object constructed last is the one
 * Current returns, through a single static pointer. Create comes before InitializeLootBoxes;
 * Dispose takes everything down, after which Create can build anew.
 */
#include "game/economy/Customizations.h"

#include "game/economy/EconomyEvents.h"
#include "game/economy/LootboxController.h"
#include "game/economy/PrizeMachineRepository.h"

namespace cubeisles {
namespace {

Customizations*& CurrentSlot() {
    static Customizations* current = nullptr;
    return current;
}

}  // namespace

Customizations::Customizations(std::shared_ptr<const SkinCatalogue> catalogue)
    : _catalogue(std::move(catalogue)) {
    CurrentSlot() = this;
}

Customizations::~Customizations() {
    Dispose();
    // A newer object may have taken the slot and must keep it.
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Customizations* Customizations::Current() {
    return CurrentSlot();
}

void Customizations::Create(bool customizationsEnabled, bool prizeMachineEnabled) {
    // An existing repository marks the work as done, so a second call changes nothing, whatever
    // its switches.
    if (!_catalogue || _repository) return;
    _repository = std::make_unique<CustomizationsRepository>(_catalogue->DefaultSkin->Id());
    if (!customizationsEnabled) return;
    _controller = std::make_unique<Controller>(_catalogue->AllItems(), *_repository);
    _roulette = std::make_unique<cubeisles::RouletteController>(_catalogue->RouletteItems, *_repository);
    if (prizeMachineEnabled)
        _prizeMachine = std::make_unique<PrizeMachineController>(
            *_catalogue->DefaultRewardBall, _catalogue->LootableItems,
            std::make_unique<PrizeMachineRepository>(), *_repository, _catalogue->LootableCoins);
}

void Customizations::InitializeLootBoxes() {
    if (!_catalogue) return;
    // Covers a call without Create. A repository made here makes a later Create return early,
    // without controllers.
    if (!_repository) _repository = std::make_unique<CustomizationsRepository>(_catalogue->DefaultSkin->Id());
    std::vector<LootableData> skins;
    for (const LootableData& ball : _catalogue->LootableBalls)
        if (ball.Skin != _catalogue->DefaultRewardBall) skins.push_back(ball);
    LootboxController::Initialize(_catalogue->FirstTimeLoot, _catalogue->LootableCoins, skins, *_repository);
    _lootBoxes = true;
}

void Customizations::Dispose() {
    if (_lootBoxes) LootboxController::Dispose();
    _lootBoxes = false;
    // The controllers were built on references to the repository, so it goes last.
    _prizeMachine.reset();
    _roulette.reset();
    _controller.reset();
    _repository.reset();
}

}  // namespace cubeisles
