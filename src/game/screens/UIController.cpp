#include "game/screens/UIController.h"

#include <algorithm>

#include "ads/AdController.h"
#include "ads/QorAd.h"
#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/screens/GameOverPopupParams.h"
#include "game/screens/InGamePanelParams.h"
#include "game/screens/VictoryPopupParams.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"

namespace cubeisles {
namespace {

void NotAvailable(const char* what) {
    UIController::Log().Warning(std::string(what) +
                                " is NOT available: the rewards economy is not part of this build!");
}

}  // namespace

QorLog& UIController::Log() {
    static QorLog log("UIController", DebugLevels::Info);
    return log;
}

void UIController::ClearScreens() {
    if (PopupManager* popups = Nav::Popup()) popups->CloseNow();
    if (PanelManager* panels = Nav::Panel()) panels->Close();
}

void UIController::ShowBanner() {
    if (AdController* ads = AdController::Instance()) ads->ToggleBannerVisibility(true);
}

WeakRef<Component>& UIController::Session() {
    static WeakRef<Component> session;
    return session;
}

void UIController::OpenHUDView(std::function<void()> skipToNextLevelMethod,
                               std::optional<HudLevel> levelShown) {
    const PlayerData& record = PlayerData::Instance();
    const int stage = record.ClearedStagesCount();
    const int level = record.Level();

    const bool customizable = levelShown && levelShown->Customizable;
    const bool hasKey = (levelShown && levelShown->HasKey) || record.HadKeyThisLevel();
    int stages = 0;
    bool pastFirstStage = false;
    if (levelShown) {
        stages = levelShown->Stages;
        pastFirstStage = levelShown->Stage > 1;
    } else {
        // The HUD still shows something sensible between two games, when no level is loaded.
        Log().Warning("Level controller is NULL! The HUD takes its stages from the player record.");
        stages = std::max(stage, 1);
        pastFirstStage = stage > 1;
    }

    auto skip = skipToNextLevelMethod;
    auto params = std::make_shared<InGamePanelParams>(
        level, level + 1, stage, stages, pastFirstStage, true, stage == 1, customizable && stage == 1,
        stage == 1, hasKey, std::move(skipToNextLevelMethod), [skip] { OpenCustomizationPanel(skip); });
    Log().Debug("Opening HUD: " + params->ToString());

    if (PopupManager* popups = Nav::Popup()) popups->CloseNow();
    if (PanelManager* panels = Nav::Panel()) {
        panels->CloseAndDo([params] {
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

void UIController::OpenVictoryView(std::shared_ptr<VictoryPopupParams> victoryParameters) {
    ClearScreens();
    if (!victoryParameters) {
        Log().Error("Victory popup params is NULL!");
    } else if (PopupManager* popups = Nav::Popup()) {
        popups->Register(victoryParameters);
    } else {
        Log().Error("Popup manager is NULL!");
    }
    ShowBanner();
}

void UIController::OpenCustomizationPanel(std::function<void()> /*skipToNextLevel*/) {
    NotAvailable("Customization panel");
}

void UIController::OpenLootboxPopup(int /*victoryEarnedCrystals*/) {
    NotAvailable("Loot box popup");
}

void UIController::OpenPrizeMachinePopup() {
    NotAvailable("Prize machine popup");
}

void UIController::InitOrUpdateRoulette() {
    NotAvailable("Roulette");
}

void UIController::InitOrUpdatePrizeItems() {
    NotAvailable("Prize machine");
}

}  // namespace cubeisles
