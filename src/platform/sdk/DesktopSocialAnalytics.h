#pragma once
// The desktop stand-in of the social-analytics SDK: initializes after a configured delay (or fails, when
// the settings say so), and writes activations and app events to the SDK event file. It never covers the
// game, so its hide callback is never called.

#include "platform/sdk/DesktopEngagementSettings.h"
#include "platform/sdk/DesktopSdkTimers.h"
#include "platform/sdk/ISocialAnalyticsSdk.h"

namespace cubeisles {

class DesktopSocialAnalytics final : public ISocialAnalyticsSdk {
public:
    explicit DesktopSocialAnalytics(DesktopSocialAnalyticsSettings settings = {});

    bool IsInitialized() const override { return _initialized; }
    void Initialize(std::function<void(bool)> onInitialized, std::function<void(bool)> onHideGame) override;
    void SetAdvertiserTrackingEnabled(bool enabled) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const JsonValue& parameters) override;

private:
    DesktopSocialAnalyticsSettings _settings;
    DesktopSdkTimers _timers;
    bool _initialized = false;
    bool _initializing = false;
};

}  // namespace cubeisles
