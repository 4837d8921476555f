#pragma once
// The desktop stand-in for the ad-mediation SDK, built to behave like a real network rather than to
// answer at once: the SDK takes a moment to come up; every load takes a latency and then fills, finds no
// ad or fails, at configurable rates drawn from a seeded generator of our own, so that a run repeats
// exactly; loaded full-screen ads expire; an interstitial or a rewarded video is a real full-screen ad on
// the UI toolkit with a countdown and a close button, and a rewarded video can be watched to the end or
// left early; a banner sits at the bottom of the screen while it is shown and refreshes its creative.
//
// Time is the frame loop's real time. Callbacks are delivered at the frame loop's network stage, never
// inside the call that caused them and never before the frame after it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/PlatformLog.h"
#include "platform/sdk/DesktopAdNetworkSettings.h"
#include "platform/sdk/DesktopSdkTimers.h"
#include "platform/sdk/IAdMediation.h"
#include "platform/sdk/Pcg32.h"

namespace cubeisles {

class DesktopBannerAd;
class DesktopFullScreenAd;

class DesktopAdNetwork final : public IAdMediation {
public:
    /// Error text of a load that found no ad (mediation SDKs report no fill this way).
    static constexpr const char* kNoFillError = "No ads found.";

    explicit DesktopAdNetwork(DesktopAdNetworkSettings settings = {});
    ~DesktopAdNetwork() override;

    void InitializeSdk(const AdMediationConfiguration& configuration) override;
    bool IsSdkInitialized() const override { return _initialized; }
    void EnableLocationSupport(bool enabled) override { _locationEnabled = enabled; }
    void LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
    void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
    void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
    void RequestBanner(const std::string& adUnitId, BannerPosition position, BannerMaxSize maxSize,
                       const std::string& keywords) override;
    void ShowBanner(const std::string& adUnitId, bool show) override;
    void SetAutorefresh(const std::string& adUnitId, bool enabled) override;
    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords) override;
    void ShowInterstitialAd(const std::string& adUnitId) override;
    void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request) override;
    void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) override;
    std::optional<ParsedImpression> ParseImpression(const std::string& json) const override;
    void ApplySimulation(const AdSimulationOptions& options) override;

    /// The network's behaviour; changes take effect from the next request.
    DesktopAdNetworkSettings& Behaviour() { return _settings; }

    /// One load request as the network received it, with the real time it arrived: what a network's
    /// dashboard would list.
    struct LoadRequest {
        MediationFormat Format;
        std::string AdUnitId;
        std::string Keywords;
        double RealTime = 0;
    };
    const std::vector<LoadRequest>& Requests() const { return _requests; }
    /// The configuration of the last InitializeSdk.
    const AdMediationConfiguration& Configuration() const { return _configuration; }
    bool IsLocationSupportEnabled() const { return _locationEnabled; }
    /// Ad units whose plug-ins have been loaded, per format.
    const std::vector<std::string>& PluginUnits(MediationFormat format) const;

    /// Whether a full-screen ad of this unit is loaded and may be shown.
    bool IsLoaded(const std::string& adUnitId) const;
    bool IsLoading(const std::string& adUnitId) const;

    /// The full-screen ad on screen, none when there is none.
    DesktopFullScreenAd* ShownAd() const { return _shown.get(); }
    const std::string& ShownAdUnitId() const { return _shownUnit; }
    /// Seconds the shown ad has run.
    double ShownSeconds() const;
    /// What a press on the shown ad's close button does (nothing while an interstitial may not be
    /// closed yet).
    void CloseShownAd();

    /// The banner of an ad unit, none before its first request.
    DesktopBannerAd* Banner(const std::string& adUnitId) const;
    /// Loaded and on screen.
    bool IsBannerShown(const std::string& adUnitId) const;

private:
    struct Unit {
        MediationFormat Format = MediationFormat::Banner;
        bool Loading = false;
        bool Loaded = false;
        std::uint64_t Generation = 0;  ///< bumped by every load, so a stale expiry finds out
        int Creative = 0;
        // Banners only.
        std::unique_ptr<DesktopBannerAd> View;
        bool Shown = false;
        bool Autorefresh = true;
        bool ImpressionCounted = false;
        double NextRefresh = 0;
    };
    enum class Outcome { Fill, NoFill, Fail };

    void Tick();
    void After(double seconds, std::function<void()> action);
    /// Starts a load of `unit`: records it, draws its outcome and latency, and answers later.
    void StartLoad(const std::string& adUnitId, MediationFormat format, const std::string& keywords);
    void FinishLoad(const std::string& adUnitId, std::uint64_t generation, Outcome outcome,
                    std::string error);
    void ShowFullScreen(const std::string& adUnitId, bool rewarded);
    void TickShownAd(double now);
    void TickBanners(double now);
    void Impression(const std::string& adUnitId, const char* format, double revenue);
    Unit& UnitOf(const std::string& adUnitId, MediationFormat format);
    static void Log(LogKind kind, const std::string& text);

    DesktopAdNetworkSettings _settings;
    Pcg32 _random;
    AdMediationConfiguration _configuration;
    bool _initializing = false;
    bool _initialized = false;
    bool _locationEnabled = false;
    std::map<MediationFormat, std::vector<std::string>> _plugins;
    std::map<std::string, Unit> _units;
    std::vector<LoadRequest> _requests;
    DesktopSdkTimers _timers{false};  ///< run from Tick, before the shown ad and the banners
    std::uint64_t _impressions = 0;
    /// The last impression's text and name, kept for the next one.
    ImpressionData _impression;
    std::string _impressionName;
    /// What reading that text gives, when it is known without reading (see ParseImpression).
    std::optional<ParsedImpression> _lastImpression;
    int _nextCreative = 0;

    std::unique_ptr<DesktopFullScreenAd> _shown;
    std::string _shownUnit;
    bool _shownRewarded = false;
    bool _shownGranted = false;
    bool _closing = false;
    double _shownSince = 0;

    Subscription _tickToken;
};

}  // namespace cubeisles
