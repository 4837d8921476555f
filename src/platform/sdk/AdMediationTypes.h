#pragma once
// The records that pass between the ad manager and an ad-mediation SDK: how the SDK is configured,
// where a banner goes, what a rewarded-video request carries, and the impression data the SDK reports
// for every ad that earns money.

#include <optional>
#include <string>
#include <vector>

namespace cubeisles {

/// The three kinds of ad a mediation SDK loads and shows here.
enum class MediationFormat { Banner, Interstitial, RewardedVideo };

/// Where a banner is pinned on the screen.
enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

/// The largest banner the SDK may load, in device-independent points.
struct BannerMaxSize {
    int Width = 320;
    int Height = 50;
};

/// What the SDK is brought up with.
struct AdMediationConfiguration {
    /// Any one ad unit of the app; the SDK identifies the app account by it.
    std::string AdUnitId;
    /// Options of the mediated networks to bring up with the SDK.
    std::vector<std::string> MediatedNetworks;
    bool AllowLegitimateInterest = false;
    /// The SDK's own log verbosity (its scale, not ours).
    int LogLevel = 0;
};

/// The targeting that goes with a rewarded-video request.
struct RewardedVideoRequest {
    std::string Keywords;
    std::string UserDataKeywords;
    /// 99999 for both: no location.
    double Latitude = 99999;
    double Longitude = 99999;
    std::string CustomerId;
};

/// One impression as the SDK reports it: its JSON text, absent when the SDK had none.
struct ImpressionData {
    std::optional<std::string> JsonRepresentation;
};

/// The fields of an impression that the game reads, as the SDK's own parser gives them.
struct ParsedImpression {
    std::string AdUnitFormat;  ///< "Banner", "Fullscreen", "Rewarded Video", ...
    std::string Currency;      ///< ISO code, "USD"
    std::optional<double> PublisherRevenue;
};

/// Development stand-in behaviour the ad manager asks for on machines that are not phones; a real SDK
/// ignores it.
struct AdSimulationOptions {
    /// A viewer the stand-in simulates watches rewarded videos to the end (else closes them early).
    bool RewardedVideoEndsWatched = true;
    /// The first rewarded-video load takes this many seconds (negative: loads as usual).
    float SlowFirstRewardedLoadSeconds = -1;
};

}  // namespace cubeisles
