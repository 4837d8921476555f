#pragma once
// Fixture for the advertising tests: a fresh engine with the player record in a temporary data
// directory, the remote settings started from the stored copy (so a test chooses the remote values by
// storing them), a navigation scene with the overlays advertising opens, the desktop ad network with
// deterministic behaviour, a configuration with ads on, and a UTC clock that follows the simulated real
// time and keeps running across a restart.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "ads/AdsNotReadyOverlay.h"
#include "ads/IAdOverlays.h"
#include "ads/QorAd.h"
#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/OverlayView.h"
#include "navigation/QorNavigation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiRenderer.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/QorLog.h"
#include "support/EngineTest.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {

/// A plain overlay for the content types other parts of the game own ("LoadingOverlay",
/// "NoInternetOverlay").
class PlainOverlay : public OverlayView {
    CUBEISLES_COMPONENT(PlainOverlay)
public:
    PlainOverlay() = default;
    static PlainOverlay* Build(RectNode* layer) {
        RectNode* root = Ui::CreateNode("PlainOverlay", layer);
        root->Stretch();
        return root->GetGameObject()->AddComponent<PlainOverlay>();
    }
};

/// A configuration whose ads switch a test sets.
struct AdsConfig final : QorGameConfig {
    bool AdsActive = true;
    bool IsAdsActive() const override { return AdsActive; }
};

/// One event of the ad manager as a test reads it: "AdFinished RewardedVideo Default Watched @3.52".
struct AdEvent {
    std::string Text;
    double Time;
};

class AdsFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataDirectory::SetOverride(_dir.Path());
        PreferenceStore::CloseCurrent();
        QorLog::IsDebugModeOn = true;
        QorGameConfig::SetCurrent(&Config);
        Screen::ReportSize(1080, 1920, false);
        UiRenderer::Instance().SetBackend(std::make_unique<NullUiBackend>());
        AdMediation::SetDesktopSettings(Behaviour());
        AdController::SetClock([this] { return Now(); });
        InternetConnectionController::SetHasConnection(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AdController::SetClock(nullptr);
        AdController::SetRateUsPrompt(nullptr);
        AdController::SetCrossPromotion(nullptr);
        QorAd::SetRevenueReporter(nullptr);
        QorAd::SetRevenueAnalytics(nullptr);
        AdMediation::SetDesktopSettings(std::nullopt);
        AdOverlays::SetCurrent(nullptr);
        QorGameConfig::SetCurrent(nullptr);
        UiRenderer::Instance().SetBackend(nullptr);
        Screen::ReportSize(540, 960, false);
        QorLog::IsDebugModeOn = false;
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
    }

    /// The network every test starts from: loads take exactly one second and always fill, the SDK comes
    /// up in half a second, full-screen ads run 5 s (interstitial close) and 10 s (rewarded reward).
    virtual DesktopAdNetworkSettings Behaviour() const {
        DesktopAdNetworkSettings s;
        s.Seed = 7;
        s.InitializationSeconds = 0.5f;
        s.LoadLatencySeconds = 1;
        s.LoadJitterSeconds = 0;
        s.FillRate = 1;
        s.NoFillRate = 0;
        s.InterstitialCloseAfterSeconds = 5;
        s.RewardedVideoSeconds = 10;
        return s;
    }

    /// What the next Launch stores as the server's remote settings table (JSON text; empty: none).
    std::string StoredRemoteSettings;

    /// Starts the program the way the start-up order does, as far as advertising needs it: the player
    /// record, the remote settings, the navigation with its overlays, then the ad manager and (unless
    /// told not to) the ad controller beside it.
    void Launch(bool withController = true) {
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        if (!StoredRemoteSettings.empty())
            PreferenceStore::Current().SetString("settings", StoredRemoteSettings);
        // Without a connection at its creation the provider takes the stored table at once.
        InternetConnectionController::SetHasConnection(false);
        QorGm::RemoteSettings();
        InternetConnectionController::SetHasConnection(true);

        QorNavigation::Create();
        OverlayManager* overlays = Nav::Overlay();
        overlays->AddDefinition<PlainOverlay>(AdOverlays::LoadingOverlay, &PlainOverlay::Build);
        overlays->AddDefinition<PlainOverlay>(AdOverlays::NoInternetOverlay, &PlainOverlay::Build);
        AdsNotReadyOverlay::Register(*overlays);

        AdsObject = GameObject::Create("Ads");
        Ad = AdsObject->AddComponent<QorAd>();
        if (withController) Controller = AdsObject->AddComponent<AdController>();
        Record();
    }

    /// Quits (saving as a quit does), lets `downtime` seconds pass, and launches again.
    void Restart(double downtime = 0) {
        PlayerStats::OnAppQuit();
        _epoch = _epoch.AddSeconds(Time::RealTime() + downtime);
        Engine::Reset();
        PreferenceStore::CloseCurrent();
        Events.clear();
        InternetConnectionController::SetHasConnection(true);
        Launch();
    }

    /// UTC now: 12:00:00 on 4 July 2021 at the first start, then the simulated real time (to the
    /// millisecond, so that whole frames give whole seconds), unless a test holds the clock at a moment.
    DateTime Now() const {
        if (HeldClock) return *HeldClock;
        return _epoch.AddSeconds(std::round(Time::RealTime() * 1000) / 1000);
    }
    /// Holds the clock at a moment (none: it follows the simulated time again).
    std::optional<DateTime> HeldClock;
    static DateTime At(int hour, int minute, int second) {
        return *DateTime::FromCivil(2021, 7, 4, hour, minute, second, 0, DateTimeKind::Utc);
    }

    DesktopAdNetwork& Net() const { return *AdMediation::Desktop(); }

    /// Runs frames until `done` holds; false when `seconds` pass first.
    bool RunUntil(const std::function<bool()>& done, float seconds = 30) {
        const double end = Time::RealTime() + seconds;
        while (!done() && Time::RealTime() < end) Frames(1);
        return done();
    }

    /// The ad manager's events from Launch on, in order.
    std::vector<AdEvent> Events;
    /// Texts of the events that start with `prefix`.
    std::vector<std::string> EventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : Events)
            if (e.Text.rfind(prefix, 0) == 0) out.push_back(e.Text);
        return out;
    }
    int CountEvents(const std::string& text) const {
        int n = 0;
        for (const auto& e : Events) n += e.Text == text ? 1 : 0;
        return n;
    }
    /// Whether an entry of the platform log contains `text` (any kind).
    bool Logs(const std::string& text) const {
        for (const auto& e : Logged)
            if (e.Text.find(text) != std::string::npos) return true;
        return false;
    }
    int CountLogs(const std::string& text) const {
        int n = 0;
        for (const auto& e : Logged) n += e.Text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    /// Requests of one format the network has seen, with their times.
    std::vector<double> RequestTimes(MediationFormat format) const {
        std::vector<double> times;
        for (const auto& r : Net().Requests())
            if (r.Format == format) times.push_back(r.RealTime);
        return times;
    }

    AdsConfig Config;
    GameObject* AdsObject = nullptr;
    QorAd* Ad = nullptr;
    AdController* Controller = nullptr;

private:
    void Record() {
        auto add = [this](std::string text) { Events.push_back({std::move(text), Time::RealTime()}); };
        _recording.push_back(
            QorAd::AdRequestResult.Subscribe([add](AdFormat f, const std::string& key, AdNetworkResult r) {
                add(std::string("AdRequestResult ") + ToString(f) + " " + key + " " + ToString(r));
            }));
        _recording.push_back(QorAd::AdStarted.Subscribe([add](AdFormat f, const std::string& key) {
            add(std::string("AdStarted ") + ToString(f) + " " + key);
        }));
        _recording.push_back(
            QorAd::AdFinished.Subscribe([add](AdFormat f, const std::string& key, AdUserResult r) {
                add(std::string("AdFinished ") + ToString(f) + " " + key + " " + ToString(r));
            }));
        _recording.push_back(
            QorAd::RewardedVideoFinished.Subscribe([add](const std::string& reason, AdUserResult r) {
                add("RewardedVideoFinished " + reason + " " + ToString(r));
            }));
        _recording.push_back(
            QorAd::BannerVisibilityStateChanged.Subscribe([add](const std::string& key, bool visible) {
                add("BannerVisibilityStateChanged " + key + " " + QorLog::Bool(visible));
            }));
        _recording.push_back(QorAd::RewardedVideoWatchableStateChanged.Subscribe(
            [add](const std::string& key, bool watchable) {
                add("RewardedVideoWatchableStateChanged " + key + " " + QorLog::Bool(watchable));
            }));
        _recording.push_back(
            QorAd::InterstitialStartAttempted.Subscribe([add] { add("InterstitialStartAttempted"); }));
        if (OverlayManager* overlays = Nav::Overlay()) {
            _recording.push_back(overlays->Opened.Subscribe(
                [add](const std::string& type) { add("Overlay opened " + type); }));
            _recording.push_back(overlays->Closed.Subscribe(
                [add](const std::string& type) { add("Overlay closed " + type); }));
        }
    }

    std::vector<Subscription> _recording;
    TempDirectory _dir;
    DateTime _epoch = At(12, 0, 0);
};

}  // namespace cubeisles::test
