/*
 * Connects the install-attribution SDK with the stored player data and the game-master session.
 * Start hands the SDK its callbacks; a successful answer is parsed, cleaned and stored when due,
 * and its "af_status" goes to SetAttribution, which asks for the server update and then raises
 * DeeplinkCheckCompleted. The consent handlers keep the prompt's details and report them as events
 * once the game master is initialized. Callbacks and deferred work hold a weak pointer to a token
 * that lives as long as one engine life, so they do nothing after an engine reset.
 */
#include "engagement/HalGMAppsFlyerController.h"

#include <algorithm>
#include <memory>

#include "data/QorPlayerData.h"
#include "engagement/EngagementServices.h"
#include "platform/core/Engine.h"
#include "platform/io/Json.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IInstallAttributionSdk.h"

namespace cubeisles {
namespace {

// The holder itself is never deleted, so the pointer the reset hook captured stays valid. A reset
// only empties it, and the next Instance() builds a controller whose fields start afresh,
// `_started` included.
std::unique_ptr<HalGMAppsFlyerController>& Slot() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<HalGMAppsFlyerController>();
        Engine::AddResetHook([made] { made->reset(); });
        return made;
    }();
    return *slot;
}

// Only the token's lifetime matters, not its number. This is its one lasting owner, so replacing
// it on a reset makes the weak pointers taken before expire.
std::shared_ptr<int>& Life() {
    static auto* life = [] {
        auto* made = new std::shared_ptr<int>(std::make_shared<int>(0));
        Engine::AddResetHook([made] { *made = std::make_shared<int>(0); });
        return made;
    }();
    return *life;
}

// A null pointer stands for a key that is absent and counts as false. The text must match exactly:
// "True", "1" and the number 1 are all false.
bool IsTrue(const JsonValue* value) {
    if (!value) return false;
    if (value->IsBool()) return value->AsBool();
    // Some SDK builds hand the flag over as text.
    return value->IsString() && value->AsString() == "true";
}

}  // namespace

// The reference ends with an engine reset, so the deferred lambdas call Instance() again instead
// of capturing `this`.
HalGMAppsFlyerController& HalGMAppsFlyerController::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<HalGMAppsFlyerController>();
    return *slot;
}

// Keys are matched whole and with their case. "is_first_launch" is on the list, so
// CleanConversionData has to read it before it filters.
const std::vector<std::string>& HalGMAppsFlyerController::ExcludedFieldList() {
    static const std::vector<std::string> list = {
        "click_time",     "is_branded_link",   "ts",
        "agency",         "http_referrer",     "af_cpi",
        "cost_cents_USD", "is_universal_link", "install_time",
        "iscache",        "af_click_lookback", "af_r",
        "clickid",        "is_first_launch",   "redirect_response_data",
        "orig_cost",      "match_type",        "retargeting_conversion_type",
        "af_message"};
    return list;
}

void HalGMAppsFlyerController::Start() {
    if (_started) return;
    // Set before the SDK is touched, so a call that comes back here during the start returns at
    // once.
    _started = true;
    IInstallAttributionSdk& sdk = EngagementSdks::InstallAttribution();
    sdk.SetDebug(false);
    sdk.StartAdRevenue();
    std::weak_ptr<int> life = Life();
    ConversionDataCallbacks callbacks;
    callbacks.Success = [life](const std::string& data) {
        if (!life.expired()) Instance().OnConversionDataSuccess(data);
    };
    callbacks.Failure = [life](const std::string& error) {
        if (!life.expired()) Instance().OnConversionDataFail(error);
    };
    callbacks.AppOpenAttribution = [life](const std::string& data) {
        if (!life.expired()) Instance().Log.Debug("onAppOpenAttribution", data);
    };
    callbacks.AppOpenAttributionFailure = [life](const std::string&) {
        if (!life.expired()) Instance().Log.Debug("onAppOpenAttributionFailure");
    };
    // The callbacks go in before Start, so that an answer to the start already has its receiver.
    sdk.Initialize(_devToken, _androidAppId, std::move(callbacks));
    sdk.Start();
}

void HalGMAppsFlyerController::Report(const std::string& eventName,
                                      const std::map<std::string, std::string>& values) {
    EngagementSdks::InstallAttribution().SendEvent(eventName, values);
}

// `firstLaunch` is written on every path and is false when nothing is returned. For example,
// {"af_status":"Organic","ts":"5","is_first_launch":true} with the install id "x1" gives
// {"af_status":"Organic","appsFlyerId":"x1"} and `firstLaunch` true.
std::optional<JsonValue> HalGMAppsFlyerController::CleanConversionData(const std::string& conversionData,
                                                                       const std::string& installId,
                                                                       bool& firstLaunch) {
    firstLaunch = false;
    JsonValue parsed;
    if (!Json::TryParse(conversionData, parsed) || !parsed.IsObject()) return std::nullopt;
    firstLaunch = IsTrue(parsed.Find("is_first_launch"));
    const auto& excluded = ExcludedFieldList();
    JsonValue cleaned = JsonValue::MakeObject();
    for (const JsonMember& member : parsed.Members())
        if (std::find(excluded.begin(), excluded.end(), member.Key) == excluded.end())
            cleaned.Set(member.Key, member.Value);
    // An id that came with the data wins over the one the SDK reports.
    if (!cleaned.Find("appsFlyerId")) cleaned.Set("appsFlyerId", installId);
    return cleaned;
}

void HalGMAppsFlyerController::OnConversionDataSuccess(const std::string& conversionData) {
    const std::string installId = EngagementSdks::InstallAttribution().InstallId();
    Log.Debug("didReceiveConversionData", conversionData);
    Log.Debug("AppsFlyerId: " + installId);
    bool firstLaunch = false;
    std::optional<JsonValue> cleaned = CleanConversionData(conversionData, installId, firstLaunch);
    if (!cleaned) {
        // Leaving here also skips SetAttribution, so the earlier status stays and
        // DeeplinkCheckCompleted is not raised.
        Log.Error("The conversion data is not a JSON object; it is ignored.");
        return;
    }
    // A later launch stores it too when the first one's data never came: otherwise it would never reach
    // the server.
    const bool neverStored =
        QorPlayerData::ConversionData().empty() && !QorPlayerData::IsAttributionUpdated();
    // A first launch overwrites what is stored. A later launch writes only when the store is empty
    // and the attribution was not yet updated, so data still waiting to be sent is kept.
    if (firstLaunch || neverStored) {
        Log.Debug(firstLaunch ? "First Launch, writing conversion data"
                              : "Conversion data was never stored, writing it now");
        QorPlayerData::SetConversionData(Json::Write(*cleaned));
    }
    // A status that is missing or not text becomes the empty string, the mark for "not known".
    const JsonValue* status = cleaned->Find("af_status");
    SetAttribution(status && status->IsString() ? status->AsString() : std::string());
}

// A failure changes no state: the status stays, and the deep-link check is not marked as
// completed.
void HalGMAppsFlyerController::OnConversionDataFail(const std::string& error) {
    Log.Debug("didReceiveConversionDataWithError", error);
}

// "Non-organic" makes a deep-link session and raises true; "Organic" makes none but still raises
// true, as a status is known; an empty status makes none and raises false.
void HalGMAppsFlyerController::SetAttribution(const std::string& status) {
    _afStatus = status;
    Log.Info(IsDeeplinkSession() ? "Valid Deeplink is FOUND!" : "Valid deeplink could NOT be found!");
    if (QorPlayerData::IsAttributionUpdated()) {
        Log.Debug("Attribution is ALREADY updated!");
    } else {
        // The update needs the server session, so it waits for it. `AttributeUpdates` is looked up
        // when the wait is over, and when none is set then, nothing is sent.
        std::weak_ptr<int> life = Life();
        EngagementServices::DoAfterGameMasterInitialized([life] {
            if (life.expired()) return;
            if (IPlayerAttributeUpdates* updates = EngagementServices::AttributeUpdates)
                updates->UpdatePlayerAttribution();
        });
    }
    // Set before the event, so a subscriber that asks IsDeeplinkCheckCompleted() gets true.
    _isDeeplinkCheckCompleted = true;
    DeeplinkCheckCompleted.Raise(!_afStatus.empty());
}

// The details are kept because the later status change brings only the status; its event repeats
// these values.
void HalGMAppsFlyerController::OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial, int count) {
    _authorizationAtStart = atStart;
    _authorizationInitial = isInitial;
    _authorizationCount = count;
    ReportAuthorizationEvent("Initiated");
}

void HalGMAppsFlyerController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
    Log.Debug("Report Authorization status: ", ToString(status));
    ReportAuthorizationEvent(ToString(status));
}

// The details are copied now, since another prompt could change the fields before the game master
// is ready. The wait is also what allows `GameMaster` to be used without a null check.
void HalGMAppsFlyerController::ReportAuthorizationEvent(const std::string& decision) {
    std::weak_ptr<int> life = Life();
    const bool atStart = _authorizationAtStart, initial = _authorizationInitial;
    const int count = _authorizationCount;
    EngagementServices::DoAfterGameMasterInitialized([life, decision, atStart, initial, count] {
        if (life.expired()) return;
        const JsonValue& parameters = EngagementServices::GameMaster->Parameters();
        // A session without the key reports "0".
        auto number = [&](const char* key) {
            const JsonValue* v = parameters.Find(key);
            return std::to_string(v ? v->AsInteger() : 0);
        };
        const std::map<std::string, std::string> values = {{"AbTestId", number("abTestId")},
                                                           {"AbTestGroup", number("abTestGroup")},
                                                           {"Result", decision},
                                                           {"AtStart", QorLog::Bool(atStart)},
                                                           {"IsInitial", QorLog::Bool(initial)},
                                                           {"Count", std::to_string(count)}};
        Instance().Log.Debug("ATTNativeOverlay event Reported!\nAbTestId: " + values.at("AbTestId") +
                             "\nAbTestGroup: " + values.at("AbTestGroup") + "\nResult: " + decision +
                             "\nAtStart: " + values.at("AtStart") + "\nIsInitial: " + values.at("IsInitial") +
                             "\nCount: " + values.at("Count"));
        Report("ATTNativeOverlay", values);
    });
}

}  // namespace cubeisles
