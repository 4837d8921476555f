/*
 * Turns up to four objects of the loaded settings into one plain struct for the desktop SDKs.
 * FromSettings starts from a default-built struct, fetches each object through ObjectOf and lets
 * the Read helpers overwrite single fields in place. A missing object or key passes silently,
 * while a wrong kind is logged; either way the field keeps what it held, so a partial settings
 * file works. The caller gets no error value, so the log is the only sign of a bad entry.
 */
#include "platform/sdk/DesktopEngagementSettings.h"

#include "platform/core/PlatformLog.h"
#include "platform/io/Settings.h"

namespace cubeisles {
namespace {

// The kind has to read on from "is not": object "desktopPush" with key "seed" gives "setting
// desktopPush.seed is not a whole number".
void Complain(const char* object, const char* key, const char* kind) {
    PlatformLog::Write(LogKind::Error,
                       std::string("[DesktopSdk]: setting ") + object + "." + key + " is not " + kind);
}

template <class T>
void ReadNumber(const JsonValue& o, const char* object, const char* key, T& field) {
    const JsonValue* v = o.Find(key);
    if (!v) return;
    if (!v->IsNumber()) return Complain(object, key, "a number");
    field = static_cast<T>(v->AsNumber());
}

void ReadSeed(const JsonValue& o, const char* object, std::uint64_t& field) {
    const JsonValue* v = o.Find("seed");
    if (!v) return;
    // Negatives are refused before the cast to unsigned, which would turn -1 into
    // 18446744073709551615. Zero is accepted as a seed.
    if (!v->IsInteger() || v->AsInteger() < 0) return Complain(object, "seed", "a whole number");
    field = static_cast<std::uint64_t>(v->AsInteger());
}

void ReadBool(const JsonValue& o, const char* object, const char* key, bool& field) {
    const JsonValue* v = o.Find(key);
    if (!v) return;
    if (!v->IsBool()) return Complain(object, key, "a boolean");
    field = v->AsBool();
}

void ReadText(const JsonValue& o, const char* object, const char* key, std::string& field) {
    const JsonValue* v = o.Find(key);
    if (!v) return;
    if (!v->IsString()) return Complain(object, key, "a text");
    field = v->AsString();
}

// Null stands for both "absent" and "not an object", and only the second is logged. Callers skip
// the whole block in either case.
const JsonValue* ObjectOf(const Settings& settings, const char* key) {
    const JsonValue* o = settings.Values().Find(key);
    if (o && !o->IsObject()) {
        PlatformLog::Write(LogKind::Error, std::string("[DesktopSdk]: setting ") + key + " is not an object");
        return nullptr;
    }
    return o;
}

}  // namespace

DesktopEngagementSettings DesktopEngagementSettings::FromSettings(const Settings& settings) {
    DesktopEngagementSettings s;
    // The key serves twice, for the lookup and as the object name in log lines.
    if (const char* k = DesktopSocialAnalyticsSettings::kSettingsKey;
        const JsonValue* o = ObjectOf(settings, k)) {
        ReadNumber(*o, k, "initializationSeconds", s.SocialAnalytics.InitializationSeconds);
        ReadBool(*o, k, "initializationFails", s.SocialAnalytics.InitializationFails);
    }
    if (const char* k = DesktopAttributionSettings::kSettingsKey;
        const JsonValue* o = ObjectOf(settings, k)) {
        ReadSeed(*o, k, s.Attribution.Seed);
        ReadText(*o, k, "conversion", s.Attribution.Conversion);
        // ReadText has already replaced the default here, so an unknown word must be put back by
        // hand. The match is exact: "Campaign" is logged and becomes "organic".
        if (s.Attribution.Conversion != "organic" && s.Attribution.Conversion != "campaign") {
            Complain(k, "conversion", "\"organic\" or \"campaign\"");
            s.Attribution.Conversion = "organic";
        }
        ReadText(*o, k, "mediaSource", s.Attribution.MediaSource);
        ReadText(*o, k, "campaign", s.Attribution.Campaign);
        ReadNumber(*o, k, "delaySeconds", s.Attribution.DelaySeconds);
        ReadBool(*o, k, "fails", s.Attribution.Fails);
        ReadBool(*o, k, "malformed", s.Attribution.Malformed);
    }
    if (const char* k = DesktopPushSettings::kSettingsKey; const JsonValue* o = ObjectOf(settings, k)) {
        ReadSeed(*o, k, s.Push.Seed);
        ReadNumber(*o, k, "idsDelaySeconds", s.Push.IdsDelaySeconds);
        ReadBool(*o, k, "incompleteIds", s.Push.IncompleteIds);
        ReadNumber(*o, k, "incompleteShare", s.Push.IncompleteShare);
    }
    if (const char* k = DesktopRatingDialogSettings::kSettingsKey;
        const JsonValue* o = ObjectOf(settings, k)) {
        ReadText(*o, k, "simulatedAnswer", s.RatingDialog.SimulatedAnswer);
        ReadNumber(*o, k, "simulatedAnswerSeconds", s.RatingDialog.SimulatedAnswerSeconds);
    }
    return s;
}

}  // namespace cubeisles
