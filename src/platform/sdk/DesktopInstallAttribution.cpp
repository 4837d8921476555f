/*
 * Plays the part of an install-attribution SDK by logging calls to the SDK event file and
 * answering with made-up conversion data. Initialize stores the callbacks, Start counts the launch
 * and sets a timer, and the timer reports either a failure or the JSON text from ConversionData.
 * One random generator feeds the install id in the constructor and then the campaign's ids, so
 * each draw shifts the ones after it.
 */
#include "platform/sdk/DesktopInstallAttribution.h"

#include <cstdio>

#include "platform/io/DateTime.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"
#include "platform/sdk/SdkEventFile.h"

namespace cubeisles {
namespace {

constexpr const char* kSdk = "installAttribution";

// The first digit is drawn from 1 to 9 and the rest from 0 to 9, so the text never starts with a
// zero and reads as a number of exactly that many digits.
std::string Digits(Pcg32& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + (i == 0 ? 1 + random.NextBelow(9) : random.NextBelow(10)));
    return text;
}

std::string Hex(Pcg32& random, int count) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < count; ++i) text += digits[random.NextBelow(16)];
    return text;
}

}  // namespace

// The generator is seeded from the member _settings, since the parameter has been moved from by
// then. This relies on _settings being declared before _random.
DesktopInstallAttribution::DesktopInstallAttribution(DesktopAttributionSettings settings)
    : _settings(std::move(settings)), _random(_settings.Seed, 0x5eed0a77u) {
    _installId = Digits(_random, 13) + "-" + Digits(_random, 19);
}

void DesktopInstallAttribution::StartAdRevenue() {
    SdkEventFile::Append(kSdk, "StartAdRevenue", JsonValue::MakeObject());
}

void DesktopInstallAttribution::Initialize(const std::string& devKey, const std::string& appId,
                                           ConversionDataCallbacks callbacks) {
    _callbacks = std::move(callbacks);
    JsonValue fields = JsonValue::MakeObject();
    // Only whether a key was given is logged, never the key itself; the app id is written out.
    fields.Set("devKeySet", !devKey.empty());
    fields.Set("appId", appId);
    SdkEventFile::Append(kSdk, "Initialize", fields);
}

// An organic install yields just the four common fields and draws nothing at random. A campaign
// install does draw, so an extra call changes the ids of later ones.
std::string DesktopInstallAttribution::ConversionData(bool firstLaunch) {
    const bool campaign = _settings.Conversion == "campaign";
    const std::string now = DateTime::UtcNow().ToInvariantString();
    JsonValue data = JsonValue::MakeObject();
    data.Set("af_status", campaign ? "Non-organic" : "Organic");
    data.Set("af_message", campaign ? "" : "organic install");
    data.Set("is_first_launch", firstLaunch);
    data.Set("install_time", now);
    if (campaign) {
        data.Set("media_source", _settings.MediaSource);
        data.Set("campaign", _settings.Campaign);
        data.Set("campaign_id", Digits(_random, 8));
        data.Set("af_adset", _settings.Campaign + "_adset");
        data.Set("af_ad", _settings.Campaign + "_video_15s");
        data.Set("af_siteid", "desktop-" + Digits(_random, 4));
        data.Set("click_time", now);
        data.Set("clickid", Hex(_random, 32));
        // Null fields are still written, so a reader meets the key with a null value rather than
        // no key.
        data.Set("is_branded_link", nullptr);
        data.Set("ts", Digits(_random, 10));
        data.Set("agency", nullptr);
        data.Set("http_referrer", nullptr);
        data.Set("af_cpi", nullptr);
        // Both costs are texts, not numbers, and describe the same amount: 35 cents and 0.35.
        data.Set("cost_cents_USD", "35");
        data.Set("orig_cost", "0.35");
        data.Set("is_universal_link", nullptr);
        data.Set("iscache", true);
        data.Set("af_click_lookback", "7d");
        data.Set("af_r", "http://127.0.0.1/");
        data.Set("redirect_response_data", nullptr);
        data.Set("match_type", "gp_referrer");
        data.Set("retargeting_conversion_type", "none");
    }
    return Json::Write(data);
}

void DesktopInstallAttribution::Start() {
    // A second Start in the same run neither counts another launch nor sends a second answer.
    if (_started) return;
    _started = true;
    PreferenceStore& store = PreferenceStore::Current();
    // An absent counter reads as 0, so the first launch gives 1 and firstLaunch is true; the next
    // run reads 1, stores 2 and gets false.
    const int launches = store.GetInt(kLaunchCountKey, 0) + 1;
    store.SetInt(kLaunchCountKey, launches);
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("launch", launches);
    fields.Set("installId", _installId);
    SdkEventFile::Append(kSdk, "Start", fields);
    const bool firstLaunch = launches == 1;
    _timers.After(_settings.DelaySeconds, [this, firstLaunch] {
        // A configured failure wins over Malformed, as no data is built at all. The callbacks are
        // looked up when the timer fires, so an Initialize made during the delay still counts.
        if (_settings.Fails) {
            SdkEventFile::Append(kSdk, "ConversionDataFailed", JsonValue::MakeObject());
            if (_callbacks.Failure)
                _callbacks.Failure("Network error: the conversion data could not be fetched");
            return;
        }
        std::string data = ConversionData(firstLaunch);
        // Keeping the first half loses the closing brace, so the text cannot parse as a JSON
        // object.
        if (_settings.Malformed) data.resize(data.size() / 2);
        JsonValue line = JsonValue::MakeObject();
        line.Set("firstLaunch", firstLaunch);
        line.Set("conversion", _settings.Conversion);
        SdkEventFile::Append(kSdk, "ConversionData", line);
        if (_callbacks.Success) _callbacks.Success(data);
    });
}

void DesktopInstallAttribution::SendEvent(const std::string& name,
                                          const std::map<std::string, std::string>& values) {
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("name", name);
    JsonValue table = JsonValue::MakeObject();
    // The map is walked in key order, so equal events are passed on in the same order however the
    // caller filled them.
    for (const auto& [key, value] : values) table.Set(key, value);
    fields.Set("values", table);
    SdkEventFile::Append(kSdk, "SendEvent", fields);
}

}  // namespace cubeisles
