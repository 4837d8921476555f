#pragma once
// How the desktop ad network behaves: how long loads take, how often they fill, find no ad or fail, how
// long full-screen ads run, what impressions earn, and whether a simulated viewer watches the ads
// (headless runs, where nobody can press a close button). Read from the settings file's
// "desktopAdNetwork" object; every field has its default here and only there.

#include <cstdint>
#include <string>

namespace cubeisles {

class Settings;

struct DesktopAdNetworkSettings {
    /// Settings key of the object the fields are read from.
    static constexpr const char* kSettingsKey = "desktopAdNetwork";

    /// Seeds the network's draws (outcomes, latencies, creatives); --seed replaces it.
    std::uint64_t Seed = 1;
    /// Seconds of real time from InitializeSdk to SdkInitialized.
    float InitializationSeconds = 0.5f;
    /// Seconds of real time a load takes, plus up to LoadJitterSeconds more, drawn per request.
    float LoadLatencySeconds = 1.0f;
    float LoadJitterSeconds = 0.5f;
    /// Share of loads that fill, and that find no ad; the rest fail. Clamped so they sum to at most 1.
    float FillRate = 0.85f;
    float NoFillRate = 0.1f;
    /// Seconds a loaded interstitial or rewarded video may wait to be shown before it expires (4 hours,
    /// as the networks have it; 0 or less: never).
    float ExpireAfterSeconds = 4 * 60 * 60;
    /// Seconds an interstitial runs before its close button appears.
    float InterstitialCloseAfterSeconds = 5;
    /// Seconds a rewarded video runs before it grants its reward.
    float RewardedVideoSeconds = 15;
    /// What a rewarded video grants.
    std::string RewardLabel = "Reward";
    float RewardAmount = 1;
    /// Seconds between creatives of a shown banner with automatic refresh.
    float BannerRefreshSeconds = 30;
    /// Publisher revenue of one impression per format, in Currency.
    double BannerRevenue = 0.0004;
    double InterstitialRevenue = 0.006;
    double RewardedVideoRevenue = 0.012;
    std::string Currency = "USD";

    /// A simulated viewer closes every interstitial as soon as it may and watches or leaves rewarded
    /// videos by itself; off, the ads wait for a press on their close buttons.
    bool SimulatedViewer = false;
    /// The simulated viewer watches rewarded videos to the end (else closes them early).
    bool SimulatedViewerWatchesToEnd = true;
    /// Seconds into a rewarded video at which the simulated viewer closes it early.
    float SimulatedEarlyCloseSeconds = 2;
    /// The first rewarded-video load takes this long instead (negative: none is slow).
    float SlowFirstRewardedLoadSeconds = -1;

    /// The fields present under kSettingsKey, the defaults for the rest (a wrong kind is logged).
    static DesktopAdNetworkSettings FromSettings(const Settings& settings);
};

}  // namespace cubeisles
