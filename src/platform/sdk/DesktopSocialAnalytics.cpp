/*
 * Plays an SDK's start-up with one delayed timer and two flags, and writes the other calls as
 * records to the SDK event file. `Initialize` goes from idle to initializing and then to
 * initialized, or back to idle on failure. Activations and events are recorded whatever that state
 * is.
 */
#include "platform/sdk/DesktopSocialAnalytics.h"

#include "platform/sdk/SdkEventFile.h"

namespace cubeisles {
namespace {
constexpr const char* kSdk = "socialAnalytics";
}

DesktopSocialAnalytics::DesktopSocialAnalytics(DesktopSocialAnalyticsSettings settings)
    : _settings(std::move(settings)) {}

void DesktopSocialAnalytics::Initialize(std::function<void(bool)> onInitialized, std::function<void(bool)>) {
    if (_initialized || _initializing) {
        // Once up, a repeated call is answered inside the call itself, with no timer and no second
        // record.
        if (_initialized && onInitialized) onInitialized(true);
        return;
    }
    _initializing = true;
    _timers.After(_settings.InitializationSeconds, [this, onInitialized = std::move(onInitialized)] {
        // Both flags are settled before the callback, so it reads the final state; after a failure
        // both are false and a later `Initialize` starts a new attempt.
        _initializing = false;
        _initialized = !_settings.InitializationFails;
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("success", _initialized);
        SdkEventFile::Append(kSdk, "Initialized", fields);
        if (onInitialized) onInitialized(_initialized);
    });
}

void DesktopSocialAnalytics::SetAdvertiserTrackingEnabled(bool enabled) {
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("enabled", enabled);
    SdkEventFile::Append(kSdk, "SetAdvertiserTrackingEnabled", fields);
}

void DesktopSocialAnalytics::ActivateApp() {
    SdkEventFile::Append(kSdk, "ActivateApp", JsonValue::MakeObject());
}

void DesktopSocialAnalytics::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                         const JsonValue& parameters) {
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("name", name);
    if (valueToSum) fields.Set("valueToSum", static_cast<double>(*valueToSum));
    // Anything but an object is logged as an empty object, so the field keeps one shape.
    fields.Set("parameters", parameters.IsObject() ? parameters : JsonValue::MakeObject());
    SdkEventFile::Append(kSdk, "LogAppEvent", fields);
}

}  // namespace cubeisles
