/*
 * Posts what the game learns about a player to the game-master tracker: session lengths with ad
 * counts and estimated revenue, the advertising id, attribution data and the push token. A session
 * report is sent when the game pauses and its answer is not read. The other three run as routines
 * that check their preconditions, post, wait for the answer, then either mark the value as sent in
 * the player record or schedule another attempt. Deferred callbacks hold a weak reference to _life
 * and do nothing once it has expired.
 */
#include "gamemaster/QorGmReporting.h"

#include <array>
#include <cmath>

#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmHelper.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/core/Engine.h"
#include "platform/io/AdvertisingId.h"
#include "platform/io/HttpClient.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

constexpr int kBanner = 1, kInterstitial = 2, kRewardedVideo = 3;
constexpr int kFill = 0;
constexpr int kAuthorized = 3;

// The last attribution answer the server gave with success, one per process. It is an empty object
// until then, and again after an engine reset.
JsonValue& AttributionParameters() {
    static JsonValue parameters = JsonValue::MakeObject();
    static const bool hooked = [] {
        Engine::AddResetHook([] { AttributionParameters() = JsonValue::MakeObject(); });
        return true;
    }();
    (void)hooked;
    return parameters;
}

std::string Failure(const char* what, const HttpResponse& response) {
    return std::string(what) + "\nresponseCode: " + std::to_string(response.Status) +
           "\nerror: " + response.Error + "\ntext: " + response.Text();
}

struct AttributionValue {
    const char* Field;     ///< in the server's answer
    const char* StoreKey;  ///< in the preference store
    std::string* Into;     ///< in the player record
};

// Both the constructor, which restores these values, and the attribution routine, which saves
// them, walk this table, so a row added here is covered in both directions.
const std::array<AttributionValue, 4>& AttributionValues() {
    static const std::array<AttributionValue, 4> values = {{
        {"refSource", "attribution.refSource", &QorPlayerData::RefSource},
        {"refCampaign", "attribution.refCampaign", &QorPlayerData::RefCampaign},
        {"refAdGroup", "attribution.refAdGroup", &QorPlayerData::RefAdGroup},
        {"refCreative", "attribution.refCreative", &QorPlayerData::RefCreative},
    }};
    return values;
}

/// Starts an unkeyed routine on the scheduler.
void Run(Routine routine) {
    CoroutineController::StartCoroutine(std::move(routine), OptionalKey(std::nullopt));
}

}  // namespace

QorLog& QorGmReporting::Log() {
    static QorLog log("QorGm", DebugLevels::Debug);
    return log;
}

const JsonValue& QorGmReporting::AppsFlyerAttributionParameters() {
    return AttributionParameters();
}

QorGmReporting::QorGmReporting() {
    // The source the server named once stays the player's: the update is sent once per installation,
    // so every later run's initialization carries what the preference store kept of its answer.
    for (const AttributionValue& value : AttributionValues())
        if (value.Into->empty()) *value.Into = PreferenceStore::Current().GetString(value.StoreKey);
    // The callbacks below capture `this` but may run late, so each tests this weak reference
    // before it touches the object.
    const std::weak_ptr<int> life = _life;
    _advertisingIdToken =
        QorPlayerData::AdvertisingIdReceived.Subscribe([this, life](const std::string& id, bool tracking) {
            if (!life.expired()) OnAdvertisingIdReceived(id, tracking);
        });
    // The ad events, the pause state and the game's initialization reach it through the game's wiring.
    QorGm::DoAfterInitialized([this, life] {
        // Picks up a push token that was already known, but not yet marked as sent, when the
        // client initialized.
        if (life.expired()) return;
        if (PlayerStats::IsInitialized() && !QorPlayerData::PushToken().empty() &&
            !QorPlayerData::PushTokenSent())
            UpdatePushAttributes();
    });
}

QorGmReporting::~QorGmReporting() = default;

// Runs the action at once when the game has initialized, otherwise keeps it for OnGameInitialized,
// which runs the kept actions in the order they were added.
void QorGmReporting::AfterGameInitialized(std::function<void()> action) {
    if (_gameInitialized)
        action();
    else
        _afterGameInitialized.push_back(std::move(action));
}

void QorGmReporting::OnGameInitialized() {
    if (_gameInitialized) return;
    // Set before the kept actions run, so an action that calls AfterGameInitialized itself is
    // served at once instead of joining a list that is not drained again.
    _gameInitialized = true;
    Log().Debug("Initial session date set!");
    _stopwatch.Restart();
    std::vector<std::function<void()>> actions;
    actions.swap(_afterGameInitialized);
    for (auto& action : actions) action();
}

// --- sessions and ads ---

void QorGmReporting::OnPauseStateChanged(bool paused) {
    // Each return from a pause starts a new session at zero; the time spent paused is not part of
    // it.
    if (!paused) {
        _stopwatch.Restart();
        return;
    }
    _stopwatch.Stop();
    // Rounded to the nearest whole second, with halves going to the even number in the default
    // rounding mode: 89.6 becomes 90, 2.5 becomes 2 and 0.4 becomes 0, which ReportSession turns
    // down.
    const int duration = static_cast<int>(std::nearbyint(_stopwatch.ElapsedSeconds()));
    ReportSession(duration);
    if (Log().WritesDebug()) Log().Debug("Paused,\nTimeBeforePause: " + std::to_string(duration));
}

void QorGmReporting::OnAdStarted(int adFormat, const std::string&) {
    if (adFormat == kRewardedVideo)
        ++_rewardedCountInCurrentSession;
    else if (adFormat == kInterstitial)
        ++_interstitialCountInCurrentSession;
}

void QorGmReporting::QorAdOnAdRequestResult(int adFormat, const std::string&, int result) {
    // Banners count when a request is filled, while the two other formats count when the ad
    // starts.
    if (adFormat == kBanner && result == kFill) ++_bannerCountInCurrentSession;
}

// Adds up the estimates until the next session report goes out. The format must match one of the
// three texts exactly; other texts add nothing.
void QorGmReporting::UpdateEstimatedAdRevenue(float revenue, const std::string& adUnitFormat) {
    if (adUnitFormat == "Interstitial")
        _estInterstitialRevenue += revenue;
    else if (adUnitFormat == "Rewarded Video")
        _estRewardedRevenue += revenue;
    else if (adUnitFormat == "Banner")
        _estBannerRevenue += revenue;
}

// Both early returns leave the counters as they are, so their ads go with the next report. With 2
// rewarded ads in a session that rounds to 0 seconds and 1 more in the following session of 60
// seconds, that later report carries rewardedWatched 3.
void QorGmReporting::ReportSession(int duration) {
    if (!QorGm::IsInitialized()) {
        Log().Error("QorGm is NOT Initialized yet!");
        return;
    }
    if (duration <= 0) {
        Log().Error("Duration can NOT be lower than 1!");
        return;
    }
    FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())},
                       {"duration", std::to_string(duration)},
                       {"rewardedWatched", std::to_string(_rewardedCountInCurrentSession)},
                       {"interstitialWatched", std::to_string(_interstitialCountInCurrentSession)},
                       {"bannerWatched", std::to_string(_bannerCountInCurrentSession)}};
    // The counts are sent even when zero, but a revenue field is left out of the form unless its
    // sum is above zero.
    if (_estRewardedRevenue > 0)
        form.push_back({"estRewardedRevenue", QorGmValueText::FloatText(_estRewardedRevenue)});
    if (_estBannerRevenue > 0)
        form.push_back({"estBannerRevenue", QorGmValueText::FloatText(_estBannerRevenue)});
    if (_estInterstitialRevenue > 0)
        form.push_back({"estInterstitialRevenue", QorGmValueText::FloatText(_estInterstitialRevenue)});
    // Fire and forget; the client's default limit ends a request the server never answers.
    HttpClient::Instance().PostForm(QorGm::QorGmTrackerUrl() + "/updateSession", form);
    Log().Debug("Session report Duration: " + std::to_string(duration) +
                ", Banner Count: " + std::to_string(_bannerCountInCurrentSession) +
                ", Interstitial Count: " + std::to_string(_interstitialCountInCurrentSession) +
                ", Rewarded Count: " + std::to_string(_rewardedCountInCurrentSession));
    // Cleared as soon as the request is handed over, without waiting for its answer, so the next
    // session counts from zero.
    _rewardedCountInCurrentSession = _interstitialCountInCurrentSession = _bannerCountInCurrentSession = 0;
    _estRewardedRevenue = _estInterstitialRevenue = _estBannerRevenue = 0;
}

// --- advertising id ---

void QorGmReporting::OnAdvertisingIdReceived(const std::string&, bool) {
    const std::weak_ptr<int> life = _life;
    // IsFirstSession is read inside the action, so its value is the one that holds once the game
    // has initialized, not the one at the moment the id arrived.
    AfterGameInitialized([this, life] {
        if (life.expired()) return;
        if (QorPlayerData::IsFirstSession) {
            Log().Debug("Is First Session! Update AdvertisingId");
            UpdatePlayerAdvertisingId(false);
        } else {
            Log().Debug("NOT First Session! SKIP Update AdvertisingId");
        }
    });
}

void QorGmReporting::OnAuthorizationStatusChanged(int status) {
    // Passing true makes the routine send the id even when one was already marked as sent.
    if (status == kAuthorized) UpdatePlayerAdvertisingId(true);
}

void QorGmReporting::UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated) {
    Run(ReportAdvertisingIdCoroutine(skipAdvertisingIdUpdated));
}

// `skip` bypasses only the already-sent check further down; the checks for a usable id and an
// initialized client still apply.
Routine QorGmReporting::ReportAdvertisingIdCoroutine(bool skip) {
    const std::weak_ptr<int> life = _life;
    const std::string advertisingId = PlayerStats::IsInitialized() ? QorPlayerData::AdvertisingId() : "";
    if (advertisingId.empty() || advertisingId == AdvertisingId::kZeroId) co_return;
    if (!QorGm::IsInitialized()) {
        Log().Error("Halden GM is NOT initialized yet!", "ReportAdvertisingIdCoroutine");
        // This routine ends here and a new one starts after initialization, so the id and the sent
        // flag are read afresh then.
        QorGm::DoAfterInitialized([this, life, skip] {
            if (!life.expired()) UpdatePlayerAdvertisingId(skip);
        });
        co_return;
    }
    if (!skip && QorPlayerData::IsAdvertisingIdUpdated()) {
        Log().Info("Advertising Id is ALREADY Sent!");
        co_return;
    }
    const FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())},
                             {"advertiserId", advertisingId}};
    std::shared_ptr<HttpOperation> request = HttpClient::Instance().PostForm(
        QorGm::QorGmTrackerUrl() + "/updatePlayerAdvertiserId", form, kRequestTimeout);
    Log().Debug("Sending updatePlayerAdvertiserId request");
    const Wait answered = Wait::Until([request] { return request->IsDone(); });
    co_yield answered;
    // The object may have gone while the routine was suspended, so this check has to come before
    // any use of members.
    if (life.expired()) co_return;
    const HttpResponse& response = request->Response();
    if (response.TransportSucceeded() && response.Status == 200) {
        Log().Debug("Player Advertising Id is updated successfully");
        QorPlayerData::SetIsAdvertisingIdUpdated(true);
        co_return;
    }
    Log().Error("Player Advertising Id could NOT be updated! Retrying...");
    // The retry starts the whole routine again with the same `skip`, so an id that changed in the
    // meantime is the one sent.
    CoroutineController::DoAfterGivenTime(kRetryDelay, [this, life, skip] {
        if (!life.expired()) UpdatePlayerAdvertisingId(skip);
    });
}

// --- attribution ---

void QorGmReporting::UpdatePlayerAttribution() {
    Run(UpdatePlayerAdjustAttributionRoutine());
}

Routine QorGmReporting::UpdatePlayerAdjustAttributionRoutine() {
    const std::weak_ptr<int> life = _life;
    // Unlike the advertising id, nothing is deferred here: a call before initialization ends with
    // a log entry, and the caller has to ask again later.
    if (!QorGm::IsInitialized()) {
        Log().Error("Halden GM is NOT initialized yet!", "UpdatePlayerAdjustAttributionRoutine");
        co_return;
    }
    const std::string conversionData = QorPlayerData::ConversionData();
    if (conversionData.empty()) {
        Log().Error("Conversion Data is EMPTY!");
        co_return;
    }
    // Set on the first success, this flag limits the update to one per installation and also ends
    // a retry that comes after another attempt succeeded.
    if (QorPlayerData::IsAttributionUpdated()) {
        Log().Error("Player Attribution data is ALREADY updated!");
        co_return;
    }
    const FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())},
                             {"conversionData", conversionData}};
    std::shared_ptr<HttpOperation> request = HttpClient::Instance().PostForm(
        QorGm::QorGmTrackerUrl() + "/updatePlayerAppsFlyerAttributes", form, kRequestTimeout);
    Log().Debug("Sending UpdatePlayerAppsFlyerAttributes request");
    const Wait answered = Wait::Until([request] { return request->IsDone(); });
    co_yield answered;
    if (life.expired()) co_return;
    const HttpResponse& response = request->Response();
    std::optional<JsonValue> result;
    // Status 200 alone is not enough: GetServerResult must accept the body too, and only then is
    // `result` read. Everything else goes to the retry below.
    if (response.TransportSucceeded() && response.Status == 200 &&
        QorGmHelper::GetServerResult(response.Text(), result)) {
        AttributionParameters() = *result;
        QorPlayerData::SetIsAttributionUpdated(true);
        // Only fields present in the answer are written. If it holds just refSource, the other
        // three keep their earlier values in both the record and the preference store.
        for (const AttributionValue& value : AttributionValues())
            if (const JsonValue* answer = result->Find(value.Field)) {
                *value.Into = QorGmValueText::TextOf(*answer);
                PreferenceStore::Current().SetString(value.StoreKey, *value.Into);
            }
        Log().Debug(
            "Player Attribution data is updated successfully:\nRefSource:" + QorPlayerData::RefSource +
            "\nRefCampaign:" + QorPlayerData::RefCampaign + "\nRefAdGroup:" + QorPlayerData::RefAdGroup +
            "\nRefCreative:" + QorPlayerData::RefCreative);
        co_return;
    }
    Log().Error(Failure("UpdatePlayerAppsFlyerAttribution FAILED!", response));
    CoroutineController::DoAfterGivenTime(kRetryDelay, [this, life] {
        if (!life.expired()) UpdatePlayerAttribution();
    });
}

// --- push ---

void QorGmReporting::OnPushAttributesAvailable(const std::string&, const std::string&) {
    Log().Debug("Push attributes are available");
    UpdatePushAttributes();
}

// Does nothing without a ready stats store and an unsent token, so the push event, the constructor
// and the retry can all call it freely.
void QorGmReporting::UpdatePushAttributes() {
    if (!PlayerStats::IsInitialized() || QorPlayerData::PushToken().empty() || QorPlayerData::PushTokenSent())
        return;
    const std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life] {
        // The token is read when the client is ready, not when the call was made, so a token
        // replaced during the wait is sent in its newer form.
        if (!life.expired()) Run(UpdatePushAttributesRoutine(QorPlayerData::PushToken()));
    });
}

Routine QorGmReporting::UpdatePushAttributesRoutine(std::string pushToken) {
    const std::weak_ptr<int> life = _life;
    // Checked again because the token may have been marked as sent between the request for this
    // routine and its start.
    if (QorPlayerData::PushToken().empty() || QorPlayerData::PushTokenSent()) co_return;
    const FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())}, {"pushToken", pushToken}};
    std::shared_ptr<HttpOperation> request = HttpClient::Instance().PostForm(
        QorGm::QorGmTrackerUrl() + "/updatePlayerPushAttributes", form, kRequestTimeout);
    const Wait answered = Wait::Until([request] { return request->IsDone(); });
    co_yield answered;
    if (life.expired()) co_return;
    const HttpResponse& response = request->Response();
    std::optional<JsonValue> result;
    if (response.TransportSucceeded() && response.Status == 200 &&
        QorGmHelper::GetServerResult(response.Text(), result)) {
        Log().Debug("Push Attributes is updated sucessfully");
        QorPlayerData::SetPushTokenSent(true);
        co_return;
    }
    Log().Error(Failure("Push Attributes Update FAILED!", response));
    // Goes back through UpdatePushAttributes rather than this routine, so the next attempt reads
    // the current token and stops if it has been sent by then.
    CoroutineController::DoAfterGivenTime(kRetryDelay, [this, life] {
        if (!life.expired()) UpdatePushAttributes();
    });
}

}  // namespace cubeisles
