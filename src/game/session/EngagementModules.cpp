/*
 * Adapts the engagement singletons (game-master client, ads, analytics, push, rate-us, consent) to
 * the small interfaces the session and the engagement code look up in global slots. The adapters
 * live together in Parts; the constructor puts their addresses into slots that are still empty,
 * and the destructor takes out those that are still its own. Events flow the other way, through
 * subscriptions held by the adapters, so they end when Parts is destroyed. Some adapters act when
 * they are constructed, while others wait until the session calls their Initialize.
 */
#include "game/session/EngagementModules.h"

#include <string>

#include "ads/AdController.h"
#include "ads/AdRevenueSinks.h"
#include "ads/IRateUsPrompt.h"
#include "ads/QorAd.h"
#include "engagement/AnalyticsController.h"
#include "engagement/EngagementServices.h"
#include "engagement/FacebookController.h"
#include "engagement/HalGMAppsFlyerController.h"
#include "engagement/HalGmIDFAController.h"
#include "engagement/IDFAAuthorizationOverlay.h"
#include "engagement/PushNotificationController.h"
#include "engagement/RateUsController.h"
#include "game/config/GameConfig.h"
#include "game/session/GameController.h"
#include "game/session/SessionModules.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmLiveTune.h"
#include "gamemaster/QorGmReporting.h"
#include "gamemaster/RemoteBool.h"
#include "gamemaster/RemoteFloat.h"
#include "gamemaster/RemoteInt.h"
#include "gamemaster/RemoteString.h"
#include "platform/io/DeviceInfo.h"

namespace cubeisles {
namespace {

// Holds no state: each call goes to the static client, so the answers are the client's at that
// moment.
class GameMasterSession final : public IGameMasterSession {
public:
    void DoAfterInitialized(std::function<void()> action) override {
        QorGm::DoAfterInitialized(std::move(action));
    }
    bool IsInitialized() const override { return QorGm::IsInitialized(); }
    std::int64_t PlayerId() const override { return QorGm::PlayerId(); }
    const JsonValue& Parameters() const override { return QorGm::Parameters(); }
};

/// The two once-per-installation updates are the game-master reporting module's.
class ReportingUpdates final : public IPlayerAttributeUpdates {
public:
    void UpdatePlayerAttribution() override {
        // The client may have no reporting module; the update is then dropped here, not queued.
        if (QorGmReporting* reporting = QorGm::Reporting()) reporting->UpdatePlayerAttribution();
    }
    void UpdatePushAttributes() override {
        if (QorGmReporting* reporting = QorGm::Reporting()) reporting->UpdatePushAttributes();
    }
};

// Analytics takes the stage result as a plain number, so reordering ProgressStatus would change
// what is reported.
int StatusNumber(ProgressStatus status) {
    return static_cast<int>(status);
}

/// Analytics as a session module: started one physics step after the first connection.
class AnalyticsModule final : public IStartableModule {
public:
    void Initialize() override {
        // A second call must not subscribe again, or each ad, tuning and stage event would be
        // reported twice.
        if (_started) return;
        _started = true;
        AnalyticsController& analytics = AnalyticsController::Instance();
        // The handlers capture nothing and fetch the singleton when they run, so they do not
        // depend on this module's address. The string that comes with the ad events is not passed
        // on.
        _subscriptions.push_back(QorAd::AdStarted.Subscribe([](AdFormat format, const std::string&) {
            AnalyticsController::Instance().OnAdStarted(ToString(format));
        }));
        _subscriptions.push_back(
            QorAd::AdFinished.Subscribe([](AdFormat format, const std::string&, AdUserResult r) {
                AnalyticsController::Instance().OnAdFinished(ToString(format), ToString(r));
            }));
        _subscriptions.push_back(
            QorAd::AdRequestResult.Subscribe([](AdFormat format, const std::string&, AdNetworkResult r) {
                AnalyticsController::Instance().OnAdRequestResult(ToString(format), ToString(r));
            }));
        _subscriptions.push_back(
            QorAd::RewardedVideoFinished.Subscribe([](const std::string& source, AdUserResult r) {
                AnalyticsController::Instance().OnRewardedVideoFinished(source, ToString(r));
            }));
        _subscriptions.push_back(QorAd::InterstitialStartAttempted.Subscribe(
            [] { AnalyticsController::Instance().OnInterstitialStartAttempted(); }));
        // Of the two numbers the tuner reports, only the quality reaches analytics; the second is
        // ignored.
        _subscriptions.push_back(
            QorGmLiveTune::TuningCompleted.Subscribe([](int quality, int, LiveTuneSource source) {
                // The name is picked by the enum's numeric value, so this list must keep the order
                // of LiveTuneSource and grow with it.
                static const char* const names[] = {"None", "Remote", "Runtime"};
                AnalyticsController::Instance().OnTuningCompleted(quality, names[static_cast<int>(source)]);
            }));
        _subscriptions.push_back(GameController::StageCompleted.Subscribe(
            [](const std::string& name, int level, int stage, ProgressStatus status) {
                AnalyticsController::Instance().OnStageCompleted(name, level, stage, StatusNumber(status));
            }));
        _subscriptions.push_back(GameController::LevelUp.Subscribe(
            [](int cleared, int current) { AnalyticsController::Instance().OnLevelUp(cleared, current); }));
        // Comes after the subscriptions, so an event raised while analytics initializes is already
        // heard.
        analytics.Initialize();
    }

private:
    bool _started = false;
    // Owning the tokens ties the handlers to this module: they end when it is destroyed.
    std::vector<Subscription> _subscriptions;
};

/// The rate-us prompt for the session and the ad pacing.
class RateUsModule final : public IStartableModule, public IRateUsPrompt {
public:
    void Initialize() override {
        // Every platform other than the iPhone, desktop included, counts as not iOS here.
        const bool ios = DeviceInfo::Platform() == DevicePlatform::IPhone;
        RateUsController::Instance().Initialize(GameConfig::Instance().AppName(),
                                                GameConfig::Instance().StoreUrl(), ios);
    }
    // Converts the remote variable on each call, so a value that arrives from the server later is
    // used without a restart; 5 is the default until then.
    int RateUsTotalPlayCount() const override { return _rateUsTotalPlayCount; }
    void ShowRateUs() override { RateUsController::Instance().Show(); }

private:
    RemoteFloat _rateUsProbability{"rateUsProbability", 0.1f};  // declared; nothing reads it
    RemoteInt _rateUsRewardSubscriptionDuration{"rateUsRewardSubscriptionDuration", 3};  // declared
    RemoteInt _rateUsTotalPlayCount{"rateUsTotalPlayCount", 5};
};

class PushModule final : public IStartableModule {
public:
    void Initialize() override {
        // The enabled flag goes in as a function, to be read from the game settings when the push
        // controller asks, while the key is read once, now.
        PushNotificationController::Instance().Initialize([] { return QorGm::GameSettings().PushEnabled(); },
                                                          GameConfig::Instance().OneSignalSdkKey());
    }
};

class TrackingConsentModule final : public ITrackingConsent {
public:
    // Runs while Parts is being built, before any slot is filled. The two controllers get
    // functions instead of values, so they see remote settings that arrive after this point. Those
    // functions capture this object, which is why the destructor has to replace them.
    TrackingConsentModule() {
        HalGmIDFAController::Initialize({[this] { return static_cast<bool>(_idfaAuthorizationEnabled); },
                                         [this] { return static_cast<bool>(_idfaAuthorizationWithCustomUi); },
                                         [] { return GameConfig::Instance().AppName(); }});
        IDFAAuthorizationOverlay::SetRemoteTexts(
            {[this] { return static_cast<const std::string&>(_idfaAuthorizationHeader); },
             [this] { return static_cast<const std::string&>(_idfaAuthorizationDesc); },
             [this] { return static_cast<int>(_idfaAuthorizationDescPercent); },
             [this] { return static_cast<bool>(_idfaAuthorizationLocalizationEnabled); }});
        // Where the answer is still to come, the social SDK's tracking flag and the advertiser id's
        // update wait for it (once each).
        if (HalGmIDFAController::AuthorizationStatus() != IDFAAuthorizationStatus::NotDetermined) return;
        // Reached only while the answer is open; with an answer already given, nothing is
        // subscribed and the token stays empty.
        _statusChanged =
            HalGmIDFAController::AuthorizationStatusChanged.Subscribe([this](IDFAAuthorizationStatus status) {
                FacebookController::OnAuthorizationStatusChanged(status);
                // Looked up when the answer comes, since the reporting module may not exist at
                // construction or may be gone by then.
                if (QorGmReporting* reporting = QorGm::Reporting())
                    reporting->OnAuthorizationStatusChanged(static_cast<int>(status));
                _statusChanged.Reset();
            });
    }
    ~TrackingConsentModule() override {
        // The installed functions read this object's remote variables; empty sets replace them
        // before those variables are destroyed, so a later question cannot reach freed memory.
        HalGmIDFAController::Initialize({});
        IDFAAuthorizationOverlay::SetRemoteTexts({});
    }
    // Passes the completion callback on without calling it here; when it runs is up to the
    // authorization controller.
    void TryPrompt(bool overrideInterval, bool atStart, std::function<void()> done) override {
        HalGmIDFAController::TryToInitiateAuthorization(overrideInterval, atStart, std::move(done));
    }

private:
    RemoteInt _idfaAuthorizationInterval{"idfaAuthorizationInterval", 3};  // declared; read by
    RemoteInt _idfaAuthorizationInitialThreshold{"idfaAuthorizationInitialThreshold", 1};  // nothing here
    RemoteBool _idfaAuthorizationEnabled{"idfaAuthorizationEnabled", true};
    RemoteBool _idfaAuthorizationWithCustomUi{"idfaAuthorizationWithCustomUi", false};
    // The texts of the game's own overlay shown before the system's prompt.
    RemoteString _idfaAuthorizationHeader{"idfaAuthorizationHeader",
                                          IDFAAuthorizationOverlay::kDefaultHeader};
    RemoteString _idfaAuthorizationDesc{"idfaAuthorizationDesc",
                                        IDFAAuthorizationOverlay::kDefaultDescription};
    RemoteInt _idfaAuthorizationDescPercent{"idfaAuthorizationDescPercent",
                                            IDFAAuthorizationOverlay::kDefaultDescriptionPercent};
    RemoteBool _idfaAuthorizationLocalizationEnabled{"idfaAuthorizationLocalizationEnabled", false};
    Subscription _statusChanged;
};

/// The ad manager's banner for the consent overlay, which keeps it out of its way.
class BannerVisibility final : public IBannerVisibility {
public:
    bool IsBannerVisible() const override {
        // Without an ad manager there is no banner to hide, so the answer is false.
        const QorAd* ad = QorAd::Instance();
        return ad && ad->IsBannerVisible;
    }
    void SetBannerVisible(bool visible) override {
        // The ad controller goes first when there is one; the ad manager is addressed directly
        // only without it, and with neither the call does nothing.
        if (AdController* controller = AdController::Instance())
            controller->ToggleBannerVisibility(visible);
        else if (QorAd* ad = QorAd::Instance())
            ad->ToggleBannerVisibility(visible);
    }
    // The caller owns the returned subscription and stops being told once it lets go of it. The
    // callback carries no reason: a filled banner request and a change to visible look the same to
    // it.
    Subscription WatchBannerShown(std::function<void()> shown) override {
        return _shown.Subscribe([shown = std::move(shown)] { shown(); });
    }

private:
    // Declared before the two subscriptions that raise it: members are destroyed in reverse order,
    // so both handlers end while the event still exists.
    Event<> _shown;
    // Other formats and failed requests are filtered out, so an interstitial that fills does not
    // count as a shown banner.
    Subscription _filled =
        QorAd::AdRequestResult.Subscribe([this](AdFormat format, const std::string&, AdNetworkResult result) {
            if (format == AdFormat::Banner && result == AdNetworkResult::Fill) _shown.Raise();
        });
    // Only the change to visible is passed on. A banner that fills and then becomes visible raises
    // the event twice, so watchers must tolerate repeats.
    Subscription _visible =
        QorAd::BannerVisibilityStateChanged.Subscribe([this](const std::string&, bool visible) {
            if (visible) _shown.Raise();
        });
};

/// Ad revenue as app events of the social SDK.
class RevenueAnalytics final : public IAdRevenueAnalytics {
public:
    void LogAppEvent(const std::string& eventName, float valueToSum,
                     const std::map<std::string, std::string>& parameters) override {
        // The parameters become members of one JSON object, with their values kept as strings; an
        // empty map gives an empty object.
        JsonValue table = JsonValue::MakeObject();
        for (const auto& [key, value] : parameters) table.Set(key, value);
        FacebookController::Report(eventName, valueToSum, table);
    }
};

}  // namespace

// Holds the adapters in one heap block, so the addresses handed to the slots stay valid for as
// long as the owner lives. Members are destroyed from the bottom up, so the push subscription ends
// first.
struct EngagementModules::Parts {
    GameMasterSession Session;
    ReportingUpdates Sender;
    AnalyticsModule Analytics;
    RateUsModule RateUs;
    PushModule Push;
    TrackingConsentModule Consent;
    BannerVisibility Banner;
    RevenueAnalytics Revenue;
    Subscription PushAttributes;
};

EngagementModules::EngagementModules() : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    // What a test (or another build) installed first stays.
    if (!EngagementServices::GameMaster) EngagementServices::GameMaster = &p.Session;
    // Each slot is judged by itself, so a test may replace one service and still get the real ones
    // for the rest.
    if (!EngagementServices::AttributeUpdates) EngagementServices::AttributeUpdates = &p.Sender;
    if (!EngagementServices::Banner) EngagementServices::Banner = &p.Banner;
    if (!SessionModules::Analytics) SessionModules::Analytics = &p.Analytics;
    if (!SessionModules::RateUs) SessionModules::RateUs = &p.RateUs;
    if (!SessionModules::Push) SessionModules::Push = &p.Push;
    if (!SessionModules::TrackingConsent) SessionModules::TrackingConsent = &p.Consent;
    // One object fills both rate-us roles: the session initializes it, and the ad controller uses
    // it as its prompt.
    if (!AdController::RateUsPrompt()) AdController::SetRateUsPrompt(&p.RateUs);
    // Unlike the slots above, this sink is set without looking at what was there, and the
    // destructor clears it the same way.
    QorAd::SetRevenueAnalytics(&p.Revenue);
    // The push attributes reach the server once both ids are stored (the reporting module sends ids
    // stored in an earlier run that never got there once the client has initialized).
    p.PushAttributes = PushNotificationController::PushAttributesAvailable.Subscribe(
        [](const std::string& oneSignalId, const std::string& pushToken) {
            // The ids are forwarded only if the reporting module exists at the moment they become
            // available.
            if (QorGmReporting* reporting = QorGm::Reporting())
                reporting->OnPushAttributesAvailable(oneSignalId, pushToken);
        });
    // Started last, when the slots are filled and the subscriptions are in place.
    HalGMAppsFlyerController::Instance().Start();
}

EngagementModules::~EngagementModules() {
    Parts& p = *_parts;
    if (EngagementServices::GameMaster == &p.Session) EngagementServices::GameMaster = nullptr;
    if (EngagementServices::AttributeUpdates == &p.Sender) EngagementServices::AttributeUpdates = nullptr;
    if (EngagementServices::Banner == &p.Banner) EngagementServices::Banner = nullptr;
    if (SessionModules::Analytics == &p.Analytics) SessionModules::Analytics = nullptr;
    if (SessionModules::RateUs == &p.RateUs) SessionModules::RateUs = nullptr;
    if (SessionModules::Push == &p.Push) SessionModules::Push = nullptr;
    if (SessionModules::TrackingConsent == &p.Consent) SessionModules::TrackingConsent = nullptr;
    if (AdController::RateUsPrompt() == &p.RateUs) AdController::SetRateUsPrompt(nullptr);
    QorAd::SetRevenueAnalytics(nullptr);
}

}  // namespace cubeisles
