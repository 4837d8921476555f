/*
 * Builds one platform's ad configuration from the settings and keeps slot keys and ad unit ids in
 * a small ordered list. FromSettings picks the platform's object and hands it to ReadUnit once per
 * format, which fills in defaults for what is absent or of the wrong type. Lookups scan the list
 * from the front, so configured order decides which key FindKey returns for a shared id.
 */
#include "ads/AdUnit.h"

#include "platform/core/PlatformLog.h"
#include "platform/io/Settings.h"

namespace cubeisles {

void AdUnitDictionary::Set(const std::string& key, const std::string& adUnitId) {
    for (auto& [k, id] : _entries)
        if (k == key) {
            // The entry keeps its place: setting "Default" to "a" and then "b" leaves one entry,
            // "b", at the original position.
            id = adUnitId;
            return;
        }
    _entries.emplace_back(key, adUnitId);
}

std::optional<std::string> AdUnitDictionary::Find(const std::string& key) const {
    for (const auto& [k, id] : _entries)
        if (k == key) return id;
    return std::nullopt;
}

std::optional<std::string> AdUnitDictionary::FindKey(const std::string& adUnitId) const {
    for (const auto& [k, id] : _entries)
        if (id == adUnitId) return k;
    return std::nullopt;
}

std::vector<std::string> AdUnitDictionary::Ids() const {
    std::vector<std::string> ids;
    ids.reserve(_entries.size());
    for (const auto& entry : _entries) ids.push_back(entry.second);
    return ids;
}

namespace {

void ReadUnit(const JsonValue* object, const char* name, AdUnit& unit, const std::string& defaultId) {
    const JsonValue* format = object ? object->Find(name) : nullptr;
    // A value of the wrong type is logged, then treated as if it were absent.
    if (format && !format->IsObject()) {
        PlatformLog::Write(LogKind::Error,
                           std::string("[QorAd]: adUnits setting ") + name + " is not an object");
        format = nullptr;
    }
    if (format) {
        if (const JsonValue* enabled = format->Find("enabled"); enabled && enabled->IsBool())
            unit.Enabled = enabled->AsBool();
        if (const JsonValue* ids = format->Find("unitIds"); ids && ids->IsObject()) {
            for (const auto& member : ids->Members())
                if (member.Value.IsString()) unit.UnitIds.Set(member.Key, member.Value.AsString());
            // Any "unitIds" object, even an empty one, replaces the default slot altogether; {}
            // leaves the format without ids.
            return;
        }
    }
    // Reached when the format or its "unitIds" object is missing; an "enabled" value read above
    // still holds.
    unit.UnitIds.Set("Default", defaultId);
}

}  // namespace

PlatformSettings PlatformSettings::FromSettings(const Settings& settings, const std::string& platform) {
    PlatformSettings result;
    const JsonValue* all = settings.Values().Find(kSettingsKey);
    const JsonValue* own = all && all->IsObject() ? all->Find(platform) : nullptr;
    if (own && !own->IsObject()) own = nullptr;
    if (own) {
        if (const JsonValue* enabled = own->Find("enabled"); enabled && enabled->IsBool())
            result.Enabled = enabled->AsBool();
    }
    // For "iOS" the banner default becomes "desktop-iOS-banner".
    const std::string prefix = "desktop-" + platform + "-";
    ReadUnit(own, "banner", result.Banner, prefix + "banner");
    ReadUnit(own, "interstitial", result.Interstitial, prefix + "interstitial");
    ReadUnit(own, "rewardedVideo", result.RewardedVideo, prefix + "rewarded");
    return result;
}

}  // namespace cubeisles
