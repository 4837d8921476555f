#pragma once
// The ad-mediation SDK as the game sees it: bring it up, load and show a banner, an interstitial or a
// rewarded video by ad unit id, and hear back through its callbacks, which always arrive on the main
// thread in a later frame than the call that caused them. A phone build puts the vendor SDK behind this
// interface; desktop and headless runs use DesktopAdNetwork.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/sdk/AdMediationTypes.h"

namespace cubeisles {

class IAdMediation {
public:
    virtual ~IAdMediation() = default;
    IAdMediation(const IAdMediation&) = delete;
    IAdMediation& operator=(const IAdMediation&) = delete;

    // --- calls ---
    /// Brings the SDK up; SdkInitialized follows once it is ready.
    virtual void InitializeSdk(const AdMediationConfiguration& configuration) = 0;
    virtual bool IsSdkInitialized() const = 0;
    virtual void EnableLocationSupport(bool enabled) = 0;
    /// Prepares the SDK's per-format plug-ins for these ad units (before their first request).
    virtual void LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    virtual void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    virtual void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;

    /// Loads a banner; a loaded banner is on screen at once unless it is hidden.
    virtual void RequestBanner(const std::string& adUnitId, BannerPosition position, BannerMaxSize maxSize,
                               const std::string& keywords) = 0;
    /// Shows or hides a loaded banner.
    virtual void ShowBanner(const std::string& adUnitId, bool show) = 0;
    /// Whether a shown banner replaces its creative from time to time.
    virtual void SetAutorefresh(const std::string& adUnitId, bool enabled) = 0;

    virtual void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords) = 0;
    /// Shows a loaded interstitial full screen.
    virtual void ShowInterstitialAd(const std::string& adUnitId) = 0;

    virtual void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request) = 0;
    /// Shows a loaded rewarded video full screen.
    virtual void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) = 0;

    /// The SDK's reading of an impression's JSON text; none when it cannot read it.
    virtual std::optional<ParsedImpression> ParseImpression(const std::string& json) const = 0;
    /// Development behaviour of a stand-in; a real SDK ignores it.
    virtual void ApplySimulation(const AdSimulationOptions& /*options*/) {}

    // --- callbacks ---
    /// The SDK is up (with the ad unit it was initialized with).
    Event<const std::string&> SdkInitialized;
    /// (ad unit id, height in points)
    Event<const std::string&, float> BannerLoaded;
    /// (ad unit id, error text)
    Event<const std::string&, const std::string&> BannerFailed;
    Event<const std::string&> InterstitialLoaded;
    /// (ad unit id, error code text)
    Event<const std::string&, const std::string&> InterstitialFailed;
    Event<const std::string&> InterstitialShown;
    /// The player closed the interstitial.
    Event<const std::string&> InterstitialDismissed;
    /// A loaded interstitial may no longer be shown.
    Event<const std::string&> InterstitialExpired;
    Event<const std::string&> RewardedVideoLoaded;
    /// (ad unit id, error text)
    Event<const std::string&, const std::string&> RewardedVideoFailed;
    /// (ad unit id, error text): a show request could not be carried out.
    Event<const std::string&, const std::string&> RewardedVideoFailedToPlay;
    Event<const std::string&> RewardedVideoShown;
    Event<const std::string&> RewardedVideoClicked;
    /// (ad unit id, reward label, reward amount): the video has been watched far enough.
    Event<const std::string&, const std::string&, float> RewardedVideoReceivedReward;
    /// The player closed the video (after the reward or before it).
    Event<const std::string&> RewardedVideoClosed;
    Event<const std::string&> RewardedVideoExpired;
    /// (ad unit id, impression): an ad was seen and earned money.
    Event<const std::string&, const ImpressionData&> ImpressionTracked;

protected:
    IAdMediation() = default;
};

}  // namespace cubeisles
