#pragma once
// What the game needs of the install-attribution SDK: start-up with the developer key and application
// id, the install's conversion data (where the player came from) handed to callbacks, named events with
// text values, and the SDK's install id. A phone build puts the vendor SDK behind it; the desktop has
// DesktopInstallAttribution.

#include <functional>
#include <map>
#include <string>

namespace cubeisles {

/// The SDK's answers about the install; each may be empty (not listened to).
struct ConversionDataCallbacks {
    /// The conversion data as JSON object text.
    std::function<void(const std::string& conversionData)> Success;
    std::function<void(const std::string& error)> Failure;
    std::function<void(const std::string& attributionData)> AppOpenAttribution;
    std::function<void(const std::string& error)> AppOpenAttributionFailure;
};

class IInstallAttributionSdk {
public:
    virtual ~IInstallAttributionSdk() = default;
    virtual void SetDebug(bool on) = 0;
    /// Starts the SDK's ad-revenue connector.
    virtual void StartAdRevenue() = 0;
    virtual void Initialize(const std::string& devKey, const std::string& appId,
                            ConversionDataCallbacks callbacks) = 0;
    /// Starts tracking: the conversion data of this launch follows later.
    virtual void Start() = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    /// The id the SDK gave this install.
    virtual std::string InstallId() const = 0;
};

}  // namespace cubeisles
