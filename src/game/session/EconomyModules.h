#pragma once
// The rewards economy behind the session's seams: customizations (and through them the prize machine)
// and loot boxes, over the skin catalogue. The session controller installs one when it wakes and
// removes it when it goes.

#include <memory>

#include "game/economy/Customizations.h"
#include "game/session/SessionModules.h"

namespace cubeisles {

class EconomyModules : public ICustomizations, public ILootBoxes, public IPrizeMachine {
public:
    explicit EconomyModules(std::shared_ptr<const SkinCatalogue> catalogue);
    ~EconomyModules() override;

    /// Puts this object into SessionModules' customization and loot-box slots.
    void Install();
    /// Empties the slots that hold this object.
    void Uninstall();

    // ICustomizations
    void Create(bool customizationsEnabled, bool prizeMachineEnabled) override;
    bool HasCustomizationController() const override;
    bool HasRouletteController() const override;
    IPrizeMachine* PrizeMachine() const override;
    // ILootBoxes
    void Initialize() override;
    bool IsAvailable(int clearedLevel) const override;
    void Dispose() override;
    // IPrizeMachine
    bool IsPrizeReady() const override;

    cubeisles::Customizations& Customizations() { return _customizations; }

private:
    cubeisles::Customizations _customizations;
};

}  // namespace cubeisles
