#pragma once
// The framework's one ad manager. It brings the ad-mediation SDK up once a connection exists, keeps one
// banner, interstitial and rewarded video loaded ("cached") per slot, shows them on request, re-loads
// every used, expired or failed unit through a queue that lets at most one request out per second, and
// turns the SDK's callbacks into the framework's own events. Callers name slots by key ("Default");
// ready and loading are tracked by ad unit id. When an interstitial may show is the ad controller's
// business, not this class's.
//
// A scene component reached through Instance(); it lives for the application's life.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ads/AdFormat.h"
#include "ads/AdUnit.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "platform/sdk/AdMediationTypes.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class IAdMediation;
class IAdRevenueReporter;
class IAdRevenueAnalytics;

/// What an ad manager is given when it is authored; a new manager takes the platforms from the program's
/// settings, a copy takes the original's record and starts with no ads in flight.
struct QorAdSettings {
    PlatformSettings iOS;      ///< ad units and switches on iOS
    PlatformSettings Android;  ///< ad units and switches everywhere else
    /// Development machines: a simulated viewer watches rewarded videos to the end (else leaves early).
    bool SucceedRewardedInEditor = true;
    /// Development machines: the first rewarded video loads slowly, in AvailableAfterInEditor seconds.
    bool BadConnectionInEditor = false;
    int AvailableAfterInEditor = 10;          ///< seconds; see BadConnectionInEditor
    QorLog Log{"QorAd", DebugLevels::Debug};  ///< component "QorAd", level Debug
};

class QorAd : public Component, public QorAdSettings {
    CUBEISLES_COMPONENT(QorAd)
public:
    using Settings = QorAdSettings;

    /// The only slot key in use.
    static constexpr const char* DefaultKey = "Default";
    /// Seconds a rewarded video that is loading is waited for.
    static constexpr float kRewardedWaitSeconds = 5;
    /// Seconds between two actions of the load queue.
    static constexpr float kQueueIntervalSeconds = 1;

    QorAd();

    /// The ad manager; none before one has come alive or after it is gone.
    static QorAd* Instance();

    // --- events ---
    /// A load was answered (format, key, result), or a wait for a rewarded video failed.
    static inline Event<AdFormat, const std::string&, AdNetworkResult> AdRequestResult;
    /// An interstitial or rewarded video is on screen.
    static inline Event<AdFormat, const std::string&> AdStarted;
    /// A shown ad ended, or a rewarded video could not be shown.
    static inline Event<AdFormat, const std::string&, AdUserResult> AdFinished;
    /// A rewarded video closed: (the reason it was asked for, result).
    static inline Event<const std::string&, AdUserResult> RewardedVideoFinished;
    static inline Event<const std::string&, bool> BannerVisibilityStateChanged;
    /// Whether a rewarded video can be watched may have changed.
    static inline Event<const std::string&, bool> RewardedVideoWatchableStateChanged;
    /// An interstitial start was attempted while one was ready or loading.
    static inline Event<> InterstitialStartAttempted;

    /// Whether the banner is on screen.
    bool IsBannerVisible = false;
    // --- switches ---
    /// Sets the format switches (each also needs the configuration's IsAdsActive) and, once a connection
    /// exists, brings the SDK up, registers its callbacks and starts loading.
    void EnableAds(bool enableBanner, bool enableInterstitial, bool enableRewardedVideo);
    /// Each switch becomes the opposite of its argument; a removed banner is hidden. Loaded ads stay.
    void RemoveAds(bool banner, bool interstitial, bool rewardedVideo);
    /// Stops the load queue, empties it and switches every format off.
    void DisableAllAds();
    bool IsBannerActive() const;
    bool IsInterstitialActive() const;
    bool IsRewardedVideoActive() const;
    /// The configuration of the running platform (iOS on iOS, Android everywhere else).
    const PlatformSettings& ActivePlatform() const;

    // --- showing ---
    void StartBannerAd(const std::string& key = DefaultKey);
    /// Shows or hides the banner (`reCacheIfFails` has no effect).
    void ToggleBannerVisibility(bool show, bool reCacheIfFails = false, const std::string& key = DefaultKey);
    /// True when an interstitial will be shown (one physics step later).
    bool StartInterstitialAd(const std::string& key = DefaultKey);
    /// Shows a rewarded video, waits up to 5 s for one that is loading, or reports it unavailable.
    void StartRewardedVideo(const std::string& reason, const std::string& key = DefaultKey);

    // --- state ---
    bool IsBannerReady(const std::string& key) const;
    bool IsInterstitialReady(const std::string& key) const;
    bool IsRewardedVideoReady(const std::string& key) const;
    bool IsBannerCaching(const std::string& key) const;
    bool IsInterstitialCaching(const std::string& key) const;
    bool IsRewardedVideoCaching(const std::string& key) const;
    /// Connected, and the rewarded unit is ready or loading.
    bool IsRewardedVideoWatchable(const std::string& key) const;
    /// Whether the slot's banner is to be shown once it has loaded.
    bool WaitForBannerReady(const std::string& key) const;
    /// Seconds before a failed banner is asked for again: clamp(failures × 5 + 5, 5, 30).
    int BannerRequestDelay() const;
    /// Consecutive banner failures (0 after a load).
    int BannerFailCount() const { return _bannerFailCount; }
    /// Load actions waiting in the queue.
    std::size_t CacheQueueCount() const { return _cacheQueue.size(); }

    // --- loading ---
    void CacheBanner(const std::string& key = DefaultKey);
    void CacheInterstitial(const std::string& key = DefaultKey);
    /// Requests after `requestAfter` seconds of real time (at once for 0).
    void CacheRewardedVideo(const std::string& key = DefaultKey, float requestAfter = 0);

    /// The key of `format` whose ad unit id is `adUnitId`; none for other formats or no match.
    std::optional<std::string> FindKey(AdFormat format, const std::string& adUnitId) const;
    /// "AbTestId:{id},AbTestGroup:{group}" while the player is in an A/B test, else empty.
    static std::string GenerateKeyword();

    // --- where revenue goes (installed by their modules; none: logged only) ---
    static void SetRevenueReporter(IAdRevenueReporter* reporter);
    static void SetRevenueAnalytics(IAdRevenueAnalytics* analytics);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct RewardedWait;

    IAdMediation& Sdk() const;
    std::optional<std::string> UnitId(AdFormat format, const std::string& key) const;
    bool IsReady(AdFormat format, const std::string& key) const;
    bool IsCaching(AdFormat format, const std::string& key) const;
    void MarkCaching(const std::string& adUnitId, bool caching);
    void MarkReady(const std::string& adUnitId, bool ready);
    std::string KeyOf(AdFormat format, const std::string& adUnitId) const;
    void Enqueue(std::function<void()> action);

    void Initialize();
    void LoadActiveAds();
    void CacheActiveAds();
    Routine CacheQueueRoutine();

    void ShowBanner(const std::string& key);
    void HideBanner(const std::string& key);
    void WaitForRewardedVideo(const std::string& key);
    void OnRewardedWaitOver(const std::string& key, const std::shared_ptr<RewardedWait>& wait);
    void ShowRewardedUnit(const std::string& key);

    // SDK callbacks.
    void OnBannerLoaded(const std::string& adUnitId);
    void OnBannerFailed(const std::string& adUnitId, const std::string& error);
    void OnInterstitialLoaded(const std::string& adUnitId);
    void OnInterstitialFailed(const std::string& adUnitId, const std::string& errorCode);
    void OnInterstitialShown(const std::string& adUnitId);
    void OnInterstitialExpired(const std::string& adUnitId);
    void OnInterstitialDismissed(const std::string& adUnitId);
    void OnRewardedLoaded(const std::string& adUnitId);
    void OnRewardedFailed(const std::string& adUnitId, const std::string& error);
    void OnRewardedShown(const std::string& adUnitId);
    void OnRewardedReceivedReward(const std::string& adUnitId);
    void OnRewardedClicked(const std::string& adUnitId);
    void OnRewardedExpired(const std::string& adUnitId);
    void OnRewardedClosed(const std::string& adUnitId);
    void OnRewardedFailedToPlay(const std::string& adUnitId, const std::string& error);
    void OnImpressionTracked(const std::string& adUnitId, const ImpressionData& impression);

    bool _isBannerEnabled = false;
    bool _isInterstitialEnabled = false;
    bool _isRewardedVideoEnabled = false;
    std::vector<std::string> _readyAdUnits;
    std::vector<std::string> _cachingAdUnits;
    std::unordered_map<std::string, bool> _waitingBannerReadyDictionary;
    int _bannerFailCount = 0;
    bool _videoWatchedState = false;
    std::string _rewardedVideoReason;
    std::deque<std::function<void()>> _cacheQueue;
    std::string _cacheCoroutineKey;
    bool _initializeRequested = false;
    bool _bannerCallbacks = false, _interstitialCallbacks = false, _rewardedCallbacks = false;
    /// Every subscription to the SDK, the connectivity watch and this class's own events.
    std::vector<Subscription> _subscriptions;
    Subscription _sdkInitialized;  ///< ends at the first SdkInitialized
    std::vector<std::shared_ptr<RewardedWait>> _rewardedWaits;
};

}  // namespace cubeisles
