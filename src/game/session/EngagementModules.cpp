#include "game/session/EngagementModules.h"

#include <optional>
#include <string>

#include "ads/AdController.h"
#include "ads/AdRevenueSinks.h"
#include "ads/IRateUsPrompt.h"
#include "ads/QorAd.h"
#include "data/QorPlayerData.h"
#include "engagement/AnalyticsController.h"
#include "engagement/EngagementServices.h"
#include "engagement/FacebookController.h"
#include "engagement/HalGMAppsFlyerController.h"
#include "engagement/HalGmIDFAController.h"
#include "engagement/PushNotificationController.h"
#include "engagement/RateUsController.h"
#include "game/config/GameConfig.h"
#include "game/session/GameController.h"
#include "game/session/SessionModules.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmHelper.h"
#include "gamemaster/RemoteBool.h"
#include "gamemaster/RemoteFloat.h"
#include "gamemaster/RemoteInt.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

// Where the acquisition source the server named is kept, so that every later initialization carries it.
constexpr const char* kRefKeys[] = {"attribution.refSource", "attribution.refCampaign",
                                    "attribution.refAdGroup", "attribution.refCreative"};
constexpr const char* kRefFields[] = {"refSource", "refCampaign", "refAdGroup", "refCreative"};
constexpr float kRetrySeconds = 10;
constexpr float kRequestTimeout = 10;

std::string* RefValue(int i) {
    std::string* values[] = {&QorPlayerData::RefSource, &QorPlayerData::RefCampaign,
                             &QorPlayerData::RefAdGroup, &QorPlayerData::RefCreative};
    return values[i];
}

class GameMasterSession final : public IGameMasterSession {
public:
    void DoAfterInitialized(std::function<void()> action) override {
        QorGm::DoAfterInitialized(std::move(action));
    }
    bool IsInitialized() const override { return QorGm::IsInitialized(); }
    std::int64_t PlayerId() const override { return QorGm::PlayerId(); }
    const JsonValue& Parameters() const override { return QorGm::Parameters(); }
};

/// The attribution and push-attribute updates, retried every 10 seconds of real time until the server
/// accepts them; each is remembered by its flag of the player record. The push token goes only into the
/// request, never into a log line.
class PlayerAttributeSender final : public IPlayerAttributeUpdates {
public:
    PlayerAttributeSender() {
        PreferenceStore& store = PreferenceStore::Current();
        for (int i = 0; i < 4; ++i)
            if (RefValue(i)->empty()) *RefValue(i) = store.GetString(kRefKeys[i]);
    }

    void UpdatePlayerAttribution() override {
        if (!QorGm::IsInitialized()) {
            Log().Error("Halden GM is NOT initialized yet!", "UpdatePlayerAdjustAttributionRoutine");
            return;
        }
        if (QorPlayerData::ConversionData().empty()) {
            Log().Error("Conversion Data is EMPTY!");
            return;
        }
        if (QorPlayerData::IsAttributionUpdated()) {
            Log().Error("Player Attribution data is ALREADY updated!");
            return;
        }
        if (_attributionInFlight) return;
        _attributionInFlight = true;
        const FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())},
                                 {"conversionData", QorPlayerData::ConversionData()}};
        Log().Debug("Sending UpdatePlayerAppsFlyerAttributes request");
        std::weak_ptr<int> life = _life;
        HttpClient::Instance().PostForm(
            QorGm::QorGmTrackerUrl() + "/updatePlayerAppsFlyerAttributes", form, kRequestTimeout,
            [this, life](const HttpResponse& response) {
                if (life.expired()) return;
                _attributionInFlight = false;
                std::optional<JsonValue> answer;
                if (response.Status == 200 && QorGmHelper::GetServerResult(response.Text(), answer) &&
                    answer) {
                    QorPlayerData::SetIsAttributionUpdated(true);
                    PreferenceStore& store = PreferenceStore::Current();
                    for (int i = 0; i < 4; ++i)
                        if (const JsonValue* v = answer->Find(kRefFields[i]); v && v->IsString()) {
                            *RefValue(i) = v->AsString();
                            store.SetString(kRefKeys[i], v->AsString());
                        }
                    Log().Debug("Player Attribution data is updated successfully:\nRefSource:" +
                                QorPlayerData::RefSource + "\nRefCampaign:" + QorPlayerData::RefCampaign +
                                "\nRefAdGroup:" + QorPlayerData::RefAdGroup +
                                "\nRefCreative:" + QorPlayerData::RefCreative);
                    return;
                }
                Log().Error("UpdatePlayerAppsFlyerAttribution FAILED!\nresponseCode: " +
                            std::to_string(response.Status) + "\nerror: " + response.Error +
                            "\ntext: " + response.Text());
                CoroutineController::DoAfterGivenTime(kRetrySeconds, [this, life] {
                    if (!life.expired()) UpdatePlayerAttribution();
                });
            });
    }

    void UpdatePushAttributes() override {
        if (!PushNotificationController::IsPushAttributesAvailable() || QorPlayerData::PushTokenSent())
            return;
        std::weak_ptr<int> life = _life;
        QorGm::DoAfterInitialized([this, life] {
            if (life.expired() || _pushInFlight) return;
            if (!PushNotificationController::IsPushAttributesAvailable() || QorPlayerData::PushTokenSent())
                return;
            _pushInFlight = true;
            const FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())},
                                     {"pushToken", QorPlayerData::PushToken()}};
            HttpClient::Instance().PostForm(
                QorGm::QorGmTrackerUrl() + "/updatePlayerPushAttributes", form, kRequestTimeout,
                [this, life](const HttpResponse& response) {
                    if (life.expired()) return;
                    _pushInFlight = false;
                    std::optional<JsonValue> answer;
                    if (response.Status == 200 && QorGmHelper::GetServerResult(response.Text(), answer)) {
                        Log().Debug("Push Attributes is updated sucessfully");
                        QorPlayerData::SetPushTokenSent(true);
                        return;
                    }
                    Log().Error(
                        "Push Attributes Update FAILED!\nresponseCode: " + std::to_string(response.Status) +
                        "\nerror: " + response.Error + "\ntext: " + response.Text());
                    CoroutineController::DoAfterGivenTime(kRetrySeconds, [this, life] {
                        if (!life.expired()) UpdatePushAttributes();
                    });
                });
        });
    }

private:
    static QorLog& Log() { return QorGm::Log(); }

    bool _attributionInFlight = false, _pushInFlight = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

int StatusNumber(ProgressStatus status) {
    return static_cast<int>(status);
}

/// Analytics as a session module: started one physics step after the first connection.
class AnalyticsModule final : public IStartableModule {
public:
    void Initialize() override {
        if (_started) return;
        _started = true;
        AnalyticsController& analytics = AnalyticsController::Instance();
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
        _subscriptions.push_back(GameController::StageCompleted.Subscribe(
            [](const std::string& name, int level, int stage, ProgressStatus status) {
                AnalyticsController::Instance().OnStageCompleted(name, level, stage, StatusNumber(status));
            }));
        _subscriptions.push_back(GameController::LevelUp.Subscribe(
            [](int cleared, int current) { AnalyticsController::Instance().OnLevelUp(cleared, current); }));
        analytics.Initialize();
    }

private:
    bool _started = false;
    std::vector<Subscription> _subscriptions;
};

/// The rate-us prompt for the session and the ad pacing.
class RateUsModule final : public IStartableModule, public IRateUsPrompt {
public:
    void Initialize() override {
        const bool ios = DeviceInfo::Platform() == DevicePlatform::IPhone;
        RateUsController::Instance().Initialize(GameConfig::Instance().AppName(),
                                                GameConfig::Instance().StoreUrl(), ios);
    }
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
        PushNotificationController::Instance().Initialize([] { return QorGm::GameSettings().PushEnabled(); },
                                                          GameConfig::Instance().OneSignalSdkKey());
    }
};

class TrackingConsentModule final : public ITrackingConsent {
public:
    void TryPrompt(bool overrideInterval, bool atStart, std::function<void()> done) override {
        HalGmIDFAController::TryToInitiateAuthorization(overrideInterval, atStart, std::move(done));
    }
};

/// Ad revenue as app events of the social SDK.
class RevenueAnalytics final : public IAdRevenueAnalytics {
public:
    void LogAppEvent(const std::string& eventName, float valueToSum,
                     const std::map<std::string, std::string>& parameters) override {
        JsonValue table = JsonValue::MakeObject();
        for (const auto& [key, value] : parameters) table.Set(key, value);
        FacebookController::Report(eventName, valueToSum, table);
    }
};

}  // namespace

struct EngagementModules::Parts {
    GameMasterSession Session;
    PlayerAttributeSender Sender;
    AnalyticsModule Analytics;
    RateUsModule RateUs;
    PushModule Push;
    TrackingConsentModule Consent;
    RevenueAnalytics Revenue;
    Subscription PushAttributes;
    std::shared_ptr<int> Life = std::make_shared<int>(0);
};

EngagementModules::EngagementModules() : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    // What a test (or another build) installed first stays.
    if (!EngagementServices::GameMaster) EngagementServices::GameMaster = &p.Session;
    if (!EngagementServices::AttributeUpdates) EngagementServices::AttributeUpdates = &p.Sender;
    if (!SessionModules::Analytics) SessionModules::Analytics = &p.Analytics;
    if (!SessionModules::RateUs) SessionModules::RateUs = &p.RateUs;
    if (!SessionModules::Push) SessionModules::Push = &p.Push;
    if (!SessionModules::TrackingConsent) SessionModules::TrackingConsent = &p.Consent;
    if (!AdController::RateUsPrompt()) AdController::SetRateUsPrompt(&p.RateUs);
    QorAd::SetRevenueAnalytics(&p.Revenue);
    // The push attributes reach the server once both ids are stored; ids stored in an earlier run that
    // never got there go once the client has initialized.
    p.PushAttributes = PushNotificationController::PushAttributesAvailable.Subscribe(
        [sender = &p.Sender](const std::string&, const std::string&) { sender->UpdatePushAttributes(); });
    QorGm::DoAfterInitialized([sender = &p.Sender, life = std::weak_ptr<int>(p.Life)] {
        if (!life.expired()) sender->UpdatePushAttributes();
    });
    HalGMAppsFlyerController::Instance().Start();
}

EngagementModules::~EngagementModules() {
    Parts& p = *_parts;
    if (EngagementServices::GameMaster == &p.Session) EngagementServices::GameMaster = nullptr;
    if (EngagementServices::AttributeUpdates == &p.Sender) EngagementServices::AttributeUpdates = nullptr;
    if (SessionModules::Analytics == &p.Analytics) SessionModules::Analytics = nullptr;
    if (SessionModules::RateUs == &p.RateUs) SessionModules::RateUs = nullptr;
    if (SessionModules::Push == &p.Push) SessionModules::Push = nullptr;
    if (SessionModules::TrackingConsent == &p.Consent) SessionModules::TrackingConsent = nullptr;
    if (AdController::RateUsPrompt() == &p.RateUs) AdController::SetRateUsPrompt(nullptr);
    QorAd::SetRevenueAnalytics(nullptr);
}

}  // namespace cubeisles
