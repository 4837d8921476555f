#pragma once
// Which social-analytics, install-attribution and push SDKs and which rating dialog this build talks to.
// A phone build installs its vendor SDKs at start-up; everywhere else the desktop stand-ins are made on
// first use from the settings file (or from the settings given here) and made afresh after an engine
// reset, as a new process would have them.

#include <optional>

#include "platform/sdk/DesktopEngagementSettings.h"

namespace cubeisles {

class ISocialAnalyticsSdk;
class IInstallAttributionSdk;
class IPushSdk;
class IRatingDialog;

class EngagementSdks {
public:
    static ISocialAnalyticsSdk& SocialAnalytics();
    static IInstallAttributionSdk& InstallAttribution();
    static IPushSdk& Push();
    static IRatingDialog& RatingDialog();

    /// Installs an SDK (none: back to the desktop stand-in); the caller keeps it alive.
    static void SetSocialAnalytics(ISocialAnalyticsSdk* sdk);
    static void SetInstallAttribution(IInstallAttributionSdk* sdk);
    static void SetPush(IPushSdk* sdk);
    static void SetRatingDialog(IRatingDialog* dialog);

    /// The behaviour the next desktop stand-ins start with (none: read from the settings file).
    static void SetDesktopSettings(std::optional<DesktopEngagementSettings> settings);
    /// The behaviour the desktop stand-ins have (or will have when made).
    static DesktopEngagementSettings DesktopSettings();
};

}  // namespace cubeisles
