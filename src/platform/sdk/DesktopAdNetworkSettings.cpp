/*
 * Builds the ad network's settings by laying the values found in the settings file over a
 * default-constructed struct. One function looks up the network's object and passes it, key by
 * key, to small typed readers, each of which writes its field only when the key is present and of
 * the right kind. A bad entry therefore costs only itself, and the other fields are still read.
 */
#include "platform/sdk/DesktopAdNetworkSettings.h"

#include "platform/core/PlatformLog.h"
#include "platform/io/Settings.h"

namespace cubeisles {
namespace {

// T is the field's own type, float or double here, and the number is cast to it. No range is
// checked, so zero and negative values get through; ExpireAfterSeconds and
// SlowFirstRewardedLoadSeconds use them to mean "never" and "none".
template <class T>
void ReadNumber(const JsonValue& object, const char* key, T& field) {
    const JsonValue* v = object.Find(key);
    // A missing key is normal and is not logged: the field keeps the default it came in with.
    if (!v) return;
    if (!v->IsNumber()) {
        PlatformLog::Write(LogKind::Error,
                           std::string("[DesktopAdNetwork]: setting ") + key + " is not a number");
        return;
    }
    field = static_cast<T>(v->AsNumber());
}

void ReadBool(const JsonValue& object, const char* key, bool& field) {
    const JsonValue* v = object.Find(key);
    if (!v) return;
    if (!v->IsBool()) {
        PlatformLog::Write(LogKind::Error,
                           std::string("[DesktopAdNetwork]: setting ") + key + " is not a boolean");
        return;
    }
    field = v->AsBool();
}

void ReadText(const JsonValue& object, const char* key, std::string& field) {
    const JsonValue* v = object.Find(key);
    if (!v) return;
    if (!v->IsString()) {
        PlatformLog::Write(LogKind::Error,
                           std::string("[DesktopAdNetwork]: setting ") + key + " is not a text");
        return;
    }
    field = v->AsString();
}

}  // namespace

// With {"fillRate": 0.5, "noFillRate": "x"}, FillRate becomes 0.5, NoFillRate stays 0.1 with one
// error logged, and the rest keep their defaults.
DesktopAdNetworkSettings DesktopAdNetworkSettings::FromSettings(const Settings& settings) {
    DesktopAdNetworkSettings s;
    const JsonValue* object = settings.Values().Find(kSettingsKey);
    if (!object) return s;
    if (!object->IsObject()) {
        PlatformLog::Write(LogKind::Error, "[DesktopAdNetwork]: setting desktopAdNetwork is not an object");
        return s;
    }
    // Read as an integer, apart from ReadNumber; a missing or non-integer seed leaves the default
    // of 1.
    if (const JsonValue* seed = object->Find("seed"); seed && seed->IsInteger())
        s.Seed = static_cast<std::uint64_t>(seed->AsInteger());
    ReadNumber(*object, "initializationSeconds", s.InitializationSeconds);
    ReadNumber(*object, "loadLatencySeconds", s.LoadLatencySeconds);
    ReadNumber(*object, "loadJitterSeconds", s.LoadJitterSeconds);
    ReadNumber(*object, "fillRate", s.FillRate);
    ReadNumber(*object, "noFillRate", s.NoFillRate);
    ReadNumber(*object, "expireAfterSeconds", s.ExpireAfterSeconds);
    ReadNumber(*object, "interstitialCloseAfterSeconds", s.InterstitialCloseAfterSeconds);
    ReadNumber(*object, "rewardedVideoSeconds", s.RewardedVideoSeconds);
    ReadText(*object, "rewardLabel", s.RewardLabel);
    ReadNumber(*object, "rewardAmount", s.RewardAmount);
    ReadNumber(*object, "bannerRefreshSeconds", s.BannerRefreshSeconds);
    ReadNumber(*object, "bannerRevenue", s.BannerRevenue);
    ReadNumber(*object, "interstitialRevenue", s.InterstitialRevenue);
    ReadNumber(*object, "rewardedVideoRevenue", s.RewardedVideoRevenue);
    ReadText(*object, "currency", s.Currency);
    ReadBool(*object, "simulatedViewer", s.SimulatedViewer);
    ReadBool(*object, "simulatedViewerWatchesToEnd", s.SimulatedViewerWatchesToEnd);
    ReadNumber(*object, "simulatedEarlyCloseSeconds", s.SimulatedEarlyCloseSeconds);
    ReadNumber(*object, "slowFirstRewardedLoadSeconds", s.SlowFirstRewardedLoadSeconds);
    return s;
}

}  // namespace cubeisles
