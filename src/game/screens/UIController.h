#pragma once
// The game's one way to open its screens. The session controller calls it when a stage starts, a level
// is cleared or the projectile misses; it builds the screen's record from the player record, what the
// session tells it of the level and the configuration, closes what must go, hands the record to the
// navigation managers and brings the banner up. The screens sit below the session: they never reach up
// to it, the session hands them what they show.
//
// The rewards economy (customization panel, roulette, prize machine, loot boxes) is not part of this
// build: its entry points are kept so that callers need not change when it comes, and they say so in
// the log and do nothing.

#include <functional>
#include <memory>
#include <optional>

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

    // --- the rewards economy: not available in this build ---
    static void OpenCustomizationPanel(std::function<void()> skipToNextLevel);
    static void OpenLootboxPopup(int victoryEarnedCrystals);
    static void OpenPrizeMachinePopup();
    /// Fills the roulette's view model (the economy gives it its model when it comes).
    static void InitOrUpdateRoulette();
    /// Fills the prize machine's view model.
    static void InitOrUpdatePrizeItems();

    /// The session controller that drives the screens; it sets itself here when it wakes, and the slot
    /// reads as none once it is gone.
    static WeakRef<Component>& Session();

    /// Component "UIController", level Info.
    static QorLog& Log();

private:
    /// Closes the active popup at once and the active panel.
    static void ClearScreens();
    static void ShowBanner();
};

}  // namespace cubeisles
