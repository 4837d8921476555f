#pragma once
// What the game needs of the social-analytics SDK: initialization (with a callback when the SDK covers or
// uncovers the game), the advertiser-tracking switch, app activation and app events with an optional
// value and parameters. A phone build puts the vendor SDK behind it; the desktop has DesktopSocialAnalytics.

#include <functional>
#include <optional>
#include <string>

#include "platform/io/JsonValue.h"

namespace cubeisles {

class ISocialAnalyticsSdk {
public:
    virtual ~ISocialAnalyticsSdk() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts the initialization; `onInitialized(success)` answers once. `onHideGame(isGameShown)` is
    /// called with false when the SDK covers the game and with true when it gives it back.
    virtual void Initialize(std::function<void(bool success)> onInitialized,
                            std::function<void(bool isGameShown)> onHideGame) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void ActivateApp() = 0;
    /// `parameters` is an object of texts and numbers.
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const JsonValue& parameters) = 0;
};

}  // namespace cubeisles
