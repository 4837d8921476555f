/*
 * Opens the game's panels and popups: the Open methods gather state from the player record,
 * configuration and economy, pack it with callbacks into a params object and hand that to the
 * panel or popup manager. The HUD and the customization panel replace one another, each carrying a
 * callback that opens the other. The game over and victory popups clear the screens before they
 * register, while the loot box and prize machine popups register without clearing. Managers and
 * economy controllers may be null, so they are checked where they are used.
 */
#include "game/screens/UIController.h"

#include <algorithm>

#include "ads/AdController.h"
#include "ads/QorAd.h"
#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/economy/EconomyEvents.h"
#include "game/economy/LootBoxPopupParams.h"
#include "game/economy/LootboxController.h"
#include "game/economy/PrizeMachinePopupParams.h"
#include "game/screens/CustomizationPanelParams.h"
#include "game/screens/GameOverPopupParams.h"
#include "game/screens/InGamePanelParams.h"
#include "game/screens/RouletteSpin.h"
#include "game/screens/VictoryPopupParams.h"
#include "game/world/KeyRule.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"

namespace cubeisles {
// Built on first use, so it does not depend on the initialisation order of other static objects.
QorLog& UIController::Log() {
    static QorLog log("UIController", DebugLevels::Info);
    return log;
}

void UIController::ClearScreens() {
    if (PopupManager* popups = Nav::Popup()) popups->CloseNow();
    if (PanelManager* panels = Nav::Panel()) panels->Close();
}

void UIController::ClearScreensForVictory() {
    // The prize machine and loot box popups are queued just before the victory, after the same level:
    // the victory waits behind them instead of closing the one on screen.
    PopupManager* popups = Nav::Popup();
    // The params are read only when both the view and its params exist; either can be missing.
    const bool open = popups && popups->ActiveView.Get() && popups->ActiveParams;
    const std::string shown = open ? popups->ActiveParams->ContentType : std::string();
    if (popups && shown != PrizeMachinePopupParams::ContentTypeName &&
        shown != LootBoxPopupParams::ContentTypeName)
        popups->CloseNow();
    // Only the popup may stay; the panel under it closes in both cases.
    if (PanelManager* panels = Nav::Panel()) panels->Close();
}

void UIController::ShowBanner() {
    if (AdController* ads = AdController::Instance()) ads->ToggleBannerVisibility(true);
}

// One slot shared by all callers, returned by reference so that it can be assigned. Being weak, it
// does not keep the component alive, so its target may be gone when read.
WeakRef<Component>& UIController::Session() {
    static WeakRef<Component> session;
    return session;
}

// Without a level the HUD still opens: the level's own flags count as off and the stages come from
// the record. The params are complete before any screen is closed.
void UIController::OpenHUDView(std::function<void()> skipToNextLevelMethod,
                               std::optional<HudLevel> levelShown) {
    const PlayerData& record = PlayerData::Instance();
    const int stage = record.ClearedStagesCount();
    const int level = record.Level();

    const bool customizable = levelShown && levelShown->Customizable;
    // With the prize machine in use the key slots stay up while keys are held, so the player sees them
    // fill towards the machine.
    const bool hasKey = (levelShown && levelShown->HasKey) || record.HadKeyThisLevel() ||
                        (KeyRule::PrizeMachineAvailable() && record.LootBoxKeys() > 0);
    int stages = 0;
    bool pastFirstStage = false;
    if (levelShown) {
        stages = levelShown->Stages;
        pastFirstStage = levelShown->Stage > 1;
    } else {
        // The HUD still shows something sensible between two games, when no level is loaded.
        Log().Warning("Level controller is NULL! The HUD takes its stages from the player record.");
        // With 0 cleared stages this gives 1 stage and not past the first; with 3 it gives 3 and
        // past the first.
        stages = std::max(stage, 1);
        pastFirstStage = stage > 1;
    }

    // The callback is needed twice: the params take the original, and this copy lets the
    // customization panel reopen the HUD with the same skip action and level.
    auto skip = skipToNextLevelMethod;
    auto params = std::make_shared<InGamePanelParams>(
        level, level + 1, stage, stages, pastFirstStage, true, stage == 1, customizable && stage == 1,
        stage == 1, hasKey, std::move(skipToNextLevelMethod),
        [skip, levelShown] { OpenCustomizationPanel(skip, levelShown); });
    Log().Debug("Opening HUD: " + params->ToString());

    if (PopupManager* popups = Nav::Popup()) popups->CloseNow();
    if (PanelManager* panels = Nav::Panel()) {
        panels->CloseAndDo([params] {
            // The manager is fetched again because this runs as a follow-up to the closing and
            // should not rely on the earlier pointer.
            if (PanelManager* p = Nav::Panel()) p->ChangePanel(params);
        });
    } else {
        Log().Error("Panel manager is NULL!");
    }
    ShowBanner();
}

void UIController::OpenGameOverView(float progress, std::function<void()> continueGame,
                                    std::function<void()> restartGame) {
    ClearScreens();
    const PlayerData& record = PlayerData::Instance();
    const GameConfig& config = GameConfig::Instance();
    QorAd* ad = QorAd::Instance();
    const bool watchable = ad && ad->IsRewardedVideoWatchable(QorAd::DefaultKey);
    // A choice other than retry needs all four: the record allows continuing, at least 2 stages
    // are cleared, free continuing is off and a rewarded video is ready. With 1 cleared stage
    // retry is enforced even if a video is ready.
    const bool enforceRetry = !record.CanContinue() || record.ClearedStagesCount() < 2 ||
                              config.ContinueForFreeEnabled || !watchable;
    auto params = std::make_shared<GameOverPopupParams>(progress, enforceRetry, record.Crystals(),
                                                        std::move(restartGame), std::move(continueGame),
                                                        config.CustomizationsEnabled);
    if (PopupManager* popups = Nav::Popup())
        popups->Register(params);
    else
        Log().Error("Popup manager is NULL!");
    ShowBanner();
}

// Uses the shorter params constructor, with a continue callback but no restart callback, and asks
// nothing about a rewarded video.
void UIController::OpenGameOverViewWithoutAd(float progress, std::function<void()> continueGame) {
    ClearScreens();
    auto params = std::make_shared<GameOverPopupParams>(progress, PlayerData::Instance().Crystals(),
                                                        std::move(continueGame),
                                                        GameConfig::Instance().CustomizationsEnabled);
    if (PopupManager* popups = Nav::Popup())
        popups->Register(params);
    else
        Log().Error("Popup manager is NULL!");
    ShowBanner();
}

// Missing params cost only the popup: the screens are still cleared and the banner is still shown.
void UIController::OpenVictoryView(std::shared_ptr<VictoryPopupParams> victoryParameters) {
    ClearScreensForVictory();
    if (!victoryParameters) {
        Log().Error("Victory popup params is NULL!");
    } else if (PopupManager* popups = Nav::Popup()) {
        popups->Register(victoryParameters);
    } else {
        Log().Error("Popup manager is NULL!");
    }
    ShowBanner();
}

// When a controller is missing this returns before touching the panels, so the current one stays
// up.
void UIController::OpenCustomizationPanel(std::function<void()> skipToNextLevel,
                                          std::optional<HudLevel> level) {
    Customizations* economy = Customizations::Current();
    if (!economy || !economy->GetController() || !economy->Roulette()) {
        Log().Error("Customization controllers are NOT initialized!");
        return;
    }
    const GameConfig& config = GameConfig::Instance();
    // The setting alone is not enough, as the controller behind it may not exist.
    const bool prizeMachine = config.PrizeMachineEnabled && economy->PrizeMachine();
    auto params = std::make_shared<CustomizationPanelParams>(
        [skipToNextLevel, level] { OpenHUDView(skipToNextLevel, level); },
        [] {
            // Adds to the crystals held when the reward is granted, not to the count passed to the
            // panel when it opened.
            PlayerData& record = PlayerData::Instance();
            record.SetCrystals(record.Crystals() + GameConfig::Instance().RouletteViewRewardedCrystals);
        },
        prizeMachine, config.RouletteViewRewardedCrystals, PlayerData::Instance().Crystals());
    // The models are filled before the panel change, so the panel receives params that already
    // hold their data.
    InitOrUpdateRoulette(params->RouletteViewModel);
    if (prizeMachine) InitOrUpdatePrizeItems(params->PrizeItemsViewModel);
    if (PanelManager* panels = Nav::Panel())
        panels->ChangePanel(params);
    else
        Log().Error("Panel manager is NULL!");
}

void UIController::OpenLootboxPopup(int victoryEarnedCrystals) {
    if (!LootboxController::LootboxesEnabled()) {
        Log().Error("Loot boxes are NOT initialized!");
        return;
    }
    // The count is worked out when asked for and leaves out the victory's earnings: 130 held after
    // earning 30 gives 100.
    auto params = std::make_shared<LootBoxPopupParams>(
        true, LootboxController::GetRandomLootboxFactory(),
        [victoryEarnedCrystals] { return PlayerData::Instance().Crystals() - victoryEarnedCrystals; });
    if (PopupManager* popups = Nav::Popup())
        popups->Register(params);
    else
        Log().Error("Popup manager is NULL!");
}

void UIController::OpenPrizeMachinePopup() {
    Customizations* economy = Customizations::Current();
    PrizeMachineController* machine = economy ? economy->PrizeMachine() : nullptr;
    if (!machine) {
        Log().Error("Prize machine controller is NULL!");
        return;
    }
    // A failed fill ends quietly, with no popup and no log entry, unlike a missing controller.
    if (!machine->FillPrizeItems()) return;
    if (PopupManager* popups = Nav::Popup())
        popups->Register(machine->GetPrizeMachinePopupParams());
    else
        Log().Error("Popup manager is NULL!");
}

void UIController::InitOrUpdateRoulette(
    const std::shared_ptr<ObservableModel<RouletteViewModel>>& observable) {
    if (!observable) return;
    observable->SetData(RouletteSpin::BuildModel(observable));
}

// Builds new models for the machine's items and swaps them in whole. Each select action calls this
// again, so the models follow the new selection.
void UIController::InitOrUpdatePrizeItems(
    const std::shared_ptr<ObservableModel<EnumerableResult<std::shared_ptr<LootableItemViewModel>>>>&
        observable) {
    Customizations* economy = Customizations::Current();
    PrizeMachineController* machine = economy ? economy->PrizeMachine() : nullptr;
    if (!observable || !machine) return;
    auto models = GetViewModelsFor(machine->Items(), LootableItemViewModelFactory());
    // The observable owns the models and the models own their actions, so a strong pointer in an
    // action would form a cycle that is never freed.
    std::weak_ptr<ObservableModel<EnumerableResult<std::shared_ptr<LootableItemViewModel>>>> weak =
        observable;
    for (const auto& model : models) {
        const int id = model->Id;
        // Captures the id, not the model, which would otherwise hold itself alive, and looks the
        // item up again at the time of the tap.
        model->SelectAction = [id, weak] {
            Customizations* e = Customizations::Current();
            Customizations::Controller* c = e ? e->GetController() : nullptr;
            const CustomizationItem* item = c ? c->GetItem(id) : nullptr;
            // An unknown, locked or already worn skin changes nothing and raises no event.
            if (!item || !c->IsUnlocked(*item) || c->IsSelected(*item)) return;
            c->SelectItem(*item);
            EconomyEvents::SkinSelected.Raise(id);
            // The rebuild comes last, after the selection it has to reflect. It replaces the model
            // that holds this action, so nothing captured should be used after it.
            if (auto target = weak.lock()) InitOrUpdatePrizeItems(target);
        };
    }
    observable->SetData(std::move(models));
}

}  // namespace cubeisles
