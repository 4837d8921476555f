#pragma once
// Fixture of the game-screen tests: the advertising fixture's engine, player record, remote settings and
// desktop ad network, with the game's own screens in the navigation scene instead of stand-ins, and the
// configuration switches the screens read put back after every test.

#include <gtest/gtest.h>

#include <string>

#include "ads/CountdownRewardedVideoButtonElement.h"
#include "ads/CustomRewardedVideoButton.h"
#include "ads/RewardedVideoButtonBehaviour.h"
#include "game/config/GameConfig.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/GameOverPopup.h"
#include "game/screens/GameScreens.h"
#include "game/screens/InGamePanel.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/VictoryPopup.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "support/AdsFixture.h"

namespace cubeisles::test {

class ScreensFixture : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        GameConfig& config = GameConfig::Instance();
        _customizations = config.CustomizationsEnabled.Value;
        _freeContinue = config.ContinueForFreeEnabled.Value;
        _prizeMachine = config.PrizeMachineEnabled.Value;
    }
    void TearDown() override {
        GameConfig& config = GameConfig::Instance();
        config.CustomizationsEnabled.Value = _customizations;
        config.ContinueForFreeEnabled.Value = _freeContinue;
        config.PrizeMachineEnabled.Value = _prizeMachine;
        AdsFixture::TearDown();
    }

    /// The start-up order as far as the screens need it: the player record, the remote settings, the
    /// navigation with every game screen, then (unless told not to) the ad manager and its controller.
    void LaunchScreens(bool withAds = true) {
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        InternetConnectionController::SetHasConnection(false);
        QorGm::RemoteSettings();
        InternetConnectionController::SetHasConnection(true);
        QorNavigation::Create();
        GameScreens::AddDefinitions();
        if (!withAds) return;
        AdsObject = GameObject::Create("Ads");
        Ad = AdsObject->AddComponent<QorAd>();
        Controller = AdsObject->AddComponent<AdController>();
    }
    /// Launches and waits until a rewarded video is loaded, so that a press shows it at once.
    void LaunchWithVideo() {
        LaunchScreens();
        ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoReady(QorAd::DefaultKey); }, 5));
    }

    /// The open HUD, game-over and victory views; none when another or none is open.
    static InGamePanel* Hud() { return dynamic_cast<InGamePanel*>(Nav::Panel()->ActivePanelView()); }
    static GameOverPopup* GameOver() { return dynamic_cast<GameOverPopup*>(Nav::Popup()->ActivePopupView()); }
    static VictoryPopup* Victory() { return dynamic_cast<VictoryPopup*>(Nav::Popup()->ActivePopupView()); }

    /// Plays the rewarded video on screen for `seconds`, then closes it (10 s or more: watched).
    void WatchShownVideo(float seconds) {
        Seconds(seconds);
        ASSERT_NE(Net().ShownAd(), nullptr);
        Net().ShownAd()->CloseButton()->Click();
    }
    static bool Shown(const GameObject* o) { return o && o->ActiveInHierarchy(); }
    int PlatformWarnings(const std::string& text) const {
        int n = 0;
        for (const auto& e : Logged) n += e.Kind == LogKind::Warning && e.Text == text ? 1 : 0;
        return n;
    }

private:
    bool _customizations = false, _freeContinue = false, _prizeMachine = false;
};

}  // namespace cubeisles::test
