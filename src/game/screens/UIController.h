#pragma once
// The game's one way to open its screens. The session controller calls it when a stage starts, a level
// is cleared or the projectile misses; it builds the screen's record from the player record, what the
// session tells it of the level and the configuration, closes what must go, hands the record to the
// navigation managers and brings the banner up. The screens sit below the session: they never reach up
// to it, the session hands them what they show.
//
// The rewards economy's screens (the customization panel, the loot box and prize machine popups) and the
// roulette's model are opened and built here from the economy's controllers.

#include <functional>
#include <memory>
#include <optional>

#include "data/EnumerableResult.h"
#include "data/ObservableModel.h"
#include "game/economy/CustomizationItemViewModel.h"
#include "game/economy/Customizations.h"
#include "game/economy/RouletteViewModel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class VictoryPopupParams;

class UIController {
public:
    /// What the HUD shows of the level being played, as the session controller knows it.
    struct HudLevel {
        bool Customizable = false;  ///< the build offers skins
        bool HasKey = false;        ///< the level carries a key
        int Stages = 0;             ///< stages of the level
        int Stage = 0;              ///< the stage being played, from 1
    };

    /// The HUD of the current stage: closes the popup at once and changes the panel to the HUD (which
    /// opens one physics step after the old panel has closed). `skipToNextLevelMethod` is what a watched
    /// skip-level video runs. Without `level` (no level loaded) the HUD takes its stages from the player
    /// record.
    static void OpenHUDView(std::function<void()> skipToNextLevelMethod, std::optional<HudLevel> level = {});
    /// The game-over popup after a miss, with a continue paid by a rewarded video unless a retry is
    /// enforced (no continue left, first stage, free continues on, or no video to watch).
    static void OpenGameOverView(float progress, std::function<void()> continueGame,
                                 std::function<void()> restartGame);
    /// The game-over popup with a free continue.
    static void OpenGameOverViewWithoutAd(float progress, std::function<void()> continueGame);
    /// The victory popup after a cleared level.
    static void OpenVictoryView(std::shared_ptr<VictoryPopupParams> victoryParameters);

    // --- the rewards economy ---
    /// Changes to the customization panel; its back button opens the HUD again with `skipToNextLevel`
    /// and the level the HUD showed.
    static void OpenCustomizationPanel(std::function<void()> skipToNextLevel,
                                       std::optional<HudLevel> level = {});
    /// Queues the loot box popup; its balance leaves out the level's own reward, which the victory
    /// popup shows afterwards.
    static void OpenLootboxPopup(int victoryEarnedCrystals);
    /// Refills the prize machine and queues its popup.
    static void OpenPrizeMachinePopup();
    /// Pushes a fresh roulette model into `observable`.
    static void InitOrUpdateRoulette(const std::shared_ptr<ObservableModel<RouletteViewModel>>& observable);
    /// Pushes the prize collection (the prize machine's skins) into `observable`.
    static void InitOrUpdatePrizeItems(
        const std::shared_ptr<ObservableModel<EnumerableResult<std::shared_ptr<LootableItemViewModel>>>>&
            observable);
    /// One view model per item, with its selected and unlocked flags from the game-wide controller.
    template <class T>
    static EnumerableResult<std::shared_ptr<T>> GetViewModelsFor(
        const std::vector<const CustomizationItem*>& items,
        const ICustomizationViewModelFactory<T>& factory) {
        std::vector<std::shared_ptr<T>> models;
        Customizations* economy = Customizations::Current();
        Customizations::Controller* controller = economy ? economy->GetController() : nullptr;
        if (controller)
            for (const CustomizationItem* item : items)
                models.push_back(
                    factory.Create(*item, controller->IsSelected(*item), controller->IsUnlocked(*item)));
        const int count = static_cast<int>(models.size());
        return {std::move(models), count};
    }

    /// The session controller that drives the screens; it sets itself here when it wakes, and the slot
    /// reads as none once it is gone.
    static WeakRef<Component>& Session();

    /// Component "UIController", level Info.
    static QorLog& Log();

private:
    /// Closes the active popup at once and the active panel.
    static void ClearScreens();
    /// ClearScreens, leaving a prize machine or loot box popup that is on screen.
    static void ClearScreensForVictory();
    static void ShowBanner();
};

}  // namespace cubeisles
