#pragma once
// The desktop stand-in of the install-attribution SDK. It counts its launches in the preference store as
// the real SDK does in its own storage, and a configured delay after Start hands over this launch's
// conversion data: an organic install or one from a campaign (with the click and cost details a real
// network adds), "is_first_launch" true on the first launch only; or a failure, or data cut short, when
// the settings ask for them. Events sent to it go to the SDK event file. Its install id is drawn from
// its seed, so one seed is one device.

#include "platform/sdk/DesktopEngagementSettings.h"
#include "platform/sdk/DesktopSdkTimers.h"
#include "platform/sdk/IInstallAttributionSdk.h"
#include "platform/sdk/Pcg32.h"

namespace cubeisles {

class DesktopInstallAttribution final : public IInstallAttributionSdk {
public:
    static constexpr const char* kLaunchCountKey = "desktopAttribution.launchCount";

    explicit DesktopInstallAttribution(DesktopAttributionSettings settings = {});

    void SetDebug(bool on) override { _debug = on; }
    void StartAdRevenue() override;
    void Initialize(const std::string& devKey, const std::string& appId,
                    ConversionDataCallbacks callbacks) override;
    void Start() override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    std::string InstallId() const override { return _installId; }

    /// The conversion data of a launch, as the stand-in sends it.
    std::string ConversionData(bool firstLaunch);

private:
    DesktopAttributionSettings _settings;
    DesktopSdkTimers _timers;
    Pcg32 _random;
    std::string _installId;
    ConversionDataCallbacks _callbacks;
    bool _debug = false;
    bool _started = false;
};

}  // namespace cubeisles
