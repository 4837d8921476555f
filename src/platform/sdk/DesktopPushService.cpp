/*
 * Answers push SDK calls locally, with a subscriber id and token drawn once in the constructor.
 * RegisterForPushNotifications sets the flag that lets a later IdsAvailable hand out the token;
 * StartInit stores the handler that OpenNotification calls. Nothing enforces an order, but a
 * request made before registering is answered without a token.
 */
#include "platform/sdk/DesktopPushService.h"

#include "platform/sdk/SdkEventFile.h"

namespace cubeisles {
namespace {

constexpr const char* kSdk = "push";

std::string Hex(Pcg32& random, int count) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < count; ++i) text += digits[random.NextBelow(16)];
    return text;
}

}  // namespace

DesktopPushService::DesktopPushService(DesktopPushSettings settings)
    : _settings(std::move(settings)), _random(_settings.Seed, 0x9005u) {
    // Shaped like a version 4 UUID, in groups of 8, 4, 4, 4 and 12, with the version digit 4 and
    // the variant digit a fixed.
    _subscriberId = Hex(_random, 8) + "-" + Hex(_random, 4) + "-4" + Hex(_random, 3) + "-a" +
                    Hex(_random, 3) + "-" + Hex(_random, 12);
    _pushToken = Hex(_random, 22) + ":APA91b" + Hex(_random, 96);
}

void DesktopPushService::StartInit(const std::string& appKey, const PushSdkOptions& options,
                                   NotificationOpenedHandler onOpened) {
    _started = true;
    _onOpened = std::move(onOpened);
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("appKeySet", !appKey.empty());
    fields.Set("autoPrompt", options.AutoPrompt);
    fields.Set("inAppLaunchUrl", options.InAppLaunchUrl);
    fields.Set("inFocusDisplay", options.InFocusDisplay);
    SdkEventFile::Append(kSdk, "StartInit", fields);
}

void DesktopPushService::RegisterForPushNotifications() {
    _registered = true;
    SdkEventFile::Append(kSdk, "RegisterForPushNotifications", JsonValue::MakeObject());
}

void DesktopPushService::IdsAvailable(IdsHandler handler) {
    // Drawn when asked, whatever the share, so that the sequence does not depend on it.
    const bool dropped = _random.NextFloat() < _settings.IncompleteShare;
    // Decided at the request, not when the answer goes out, so registering during the delay does
    // not complete a pending answer. A draw of 0.3 is dropped at a share of 0.4 but kept at 0.25.
    const bool complete = _registered && !_settings.IncompleteIds && !dropped;
    _timers.After(_settings.IdsDelaySeconds, [this, complete, handler = std::move(handler)] {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("subscriberId", _subscriberId);
        fields.Set("hasPushToken", complete);
        SdkEventFile::Append(kSdk, "IdsAvailable", fields);
        // An incomplete answer still carries the subscriber id; the empty token text is what tells
        // the caller.
        if (handler) handler(_subscriberId, complete ? _pushToken : std::string());
    });
}

void DesktopPushService::SetSubscription(bool subscribed) {
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("subscribed", subscribed);
    SdkEventFile::Append(kSdk, "SetSubscription", fields);
}

void DesktopPushService::SetExternalUserId(const std::string& id) {
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("externalUserId", id);
    SdkEventFile::Append(kSdk, "SetExternalUserId", fields);
}

void DesktopPushService::OpenNotification(const std::string& body, const JsonValue& additionalData,
                                          const std::string& actionId) {
    // Runs the handler directly, without a timer or a log entry. Before StartInit there is no
    // handler and the call does nothing.
    if (_onOpened) _onOpened(body, additionalData, actionId);
}

}  // namespace cubeisles
