/*
 * Turns session, ad and tuner happenings into named events and sends each through Report to the
 * social and the attribution SDK. Initialize starts the social SDK, then reports the first session
 * at once, while the A/B group waits for the game-master client because it is read from the
 * server's answer. The ad handlers compare format and result by exact text, so an unknown name
 * sends nothing or, for a watched ad, becomes part of the event name.
 */
#include "engagement/QorAnalyticsController.h"

#include <cstdio>
#include <map>

#include "data/QorPlayerData.h"
#include "engagement/EngagementServices.h"
#include "engagement/FacebookController.h"
#include "engagement/HalGMAppsFlyerController.h"

namespace cubeisles {

std::string QorAnalyticsController::ValueText(const JsonValue& value) {
    if (value.IsString()) return value.AsString();
    if (value.IsBool()) return QorLog::Bool(value.AsBool());
    if (value.IsInteger()) return std::to_string(value.AsInteger());
    if (value.IsNumber()) {
        char text[32];
        // Nine significant digits, with an exponent once the number outgrows them: 0.25 gives
        // "0.25", 1234567890.5 gives "1.23456789e+09".
        std::snprintf(text, sizeof text, "%.9g", value.AsNumber());
        return text;
    }
    // Null, arrays and objects have no text form and come out empty.
    return {};
}

void QorAnalyticsController::Initialize() {
    // The social SDK is started here, ahead of the first report, so reports never wait on a start that
    // nothing makes.
    FacebookController::Initialize();
    ReportFirstSession();
}

void QorAnalyticsController::ReportFirstSession() {
    if (!QorPlayerData::IsFirstSession) return;
    JsonValue parameters = JsonValue::MakeObject();
    parameters.Set("Source", QorPlayerData::GetNonEmptyRefSource());
    Report("FirstSession", parameters);
    std::weak_ptr<int> life = _life;
    // The callback can outlive this controller, so it holds a weak token and checks it before
    // using any member.
    EngagementServices::DoAfterGameMasterInitialized([this, life] {
        if (life.expired()) return;
        const JsonValue& answer = EngagementServices::GameMaster->Parameters();
        const JsonValue* id = answer.Find("abTestId");
        // Without a test id there is nothing to report; an id without a group is still sent, with
        // an empty Group.
        if (!id) return;
        const JsonValue* group = answer.Find("abTestGroup");
        const std::string idText = ValueText(*id), groupText = group ? ValueText(*group) : std::string();
        Log.Debug("Reporting AbTestFirstSession: Id: " + idText + ", Group: " + groupText);
        JsonValue ab = JsonValue::MakeObject();
        ab.Set("Id", idText);
        ab.Set("Group", groupText);
        Report("AbTestFirstSession", ab);
    });
}

void QorAnalyticsController::Report(const std::string& eventName, const JsonValue& parameters) {
    FacebookController::Report(eventName, 1.0f, parameters);
    // The attribution SDK takes a flat text table, so nested values arrive as empty strings.
    // Parameters that are not an object leave the table empty, and the event is still sent.
    std::map<std::string, std::string> table;
    if (parameters.IsObject())
        for (const JsonMember& member : parameters.Members())
            if (member.Key != "Payment Initialized") table[member.Key] = ValueText(member.Value);
    HalGMAppsFlyerController::Report(eventName, table);
}

void QorAnalyticsController::OnAdStarted(const std::string& format) {
    if (format == "Interstitial") Report("InterstitialShow");
    if (format == "RewardedVideo") Report("RewardedShow");
}

void QorAnalyticsController::OnAdFinished(const std::string& format, const std::string& result) {
    // The event name is built from the format: "Interstitial" gives "InterstitialWatched". Banners
    // are left out here because they are counted when a request is filled.
    if (format != "Banner" && result == "Watched") Report(format + "Watched");
}

void QorAnalyticsController::OnAdRequestResult(const std::string& format, const std::string& result) {
    if (format == "Banner" && result == "Fill") Report("BannerWatched");
}

void QorAnalyticsController::OnRewardedVideoFinished(const std::string& source, const std::string& result) {
    if (source.empty()) {
        Log.Warning("Video source is EMPTY!");
        return;
    }
    Log.Debug("Video Source: " + source);
    JsonValue parameters = JsonValue::MakeObject();
    parameters.Set("Reason", source);
    parameters.Set("Result", result);
    Report("RewardedVideoDetails", parameters);
}

void QorAnalyticsController::OnInterstitialStartAttempted() {
    Report("InterstitialAttempt");
}

void QorAnalyticsController::OnTuningCompleted(int quality, const std::string& source) {
    JsonValue parameters = JsonValue::MakeObject();
    parameters.Set("quality", quality);
    parameters.Set("source", source);
    Report("LiveTuneComplete", parameters);
}

}  // namespace cubeisles
