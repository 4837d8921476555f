/*
 * Runs banner, interstitial and rewarded-video ads through the mediation SDK and turns its
 * callbacks into events for the game. EnableAds waits for a connection, then brings the SDK up,
 * subscribes to its callbacks and queues the first requests, which a coroutine works through. Two
 * lists of ad unit ids drive the decisions: a request puts a unit on the caching list, a fill
 * moves it to the ready list, and showing a full-screen ad or its expiry takes it off again.
 * Callers speak in keys and the SDK in unit ids; the active platform's tables translate between
 * them.
 */
#include "ads/QorAd.h"

#include <algorithm>
#include <cctype>

#include "ads/AdRevenueSinks.h"
#include "ads/IAdOverlays.h"
#include "ads/MediatedNetworkConfiguration.h"
#include "data/PlayerData.h"
#include "data/TempStats.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/Settings.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/IAdMediation.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {

/// One wait for a rewarded video that is loading.
struct QorAd::RewardedWait {
    Subscription Token;   ///< the one-shot AdRequestResult handler
    bool Pending = true;  ///< neither filled nor timed out yet
};

namespace {

struct QorAdState {
    WeakRef<QorAd> Instance;
    IAdRevenueReporter* Reporter = nullptr;
    IAdRevenueAnalytics* Analytics = nullptr;
    // Runs on the first call of State(), so the hook is added once. The events are static and
    // outlive a QorAd; a reset has to empty them, or handlers from the previous run would stay
    // attached.
    QorAdState() {
        Engine::AddResetHook([] {
            QorAd::AdRequestResult.Clear();
            QorAd::AdStarted.Clear();
            QorAd::AdFinished.Clear();
            QorAd::RewardedVideoFinished.Clear();
            QorAd::BannerVisibilityStateChanged.Clear();
            QorAd::RewardedVideoWatchableStateChanged.Clear();
            QorAd::InterstitialStartAttempted.Clear();
        });
    }
};

QorAdState& State() {
    static QorAdState state;
    return state;
}

/// No fill is told apart from a failure by the words the networks use for it.
AdNetworkResult ResultOf(const std::string& error) {
    return error.find("No ads found") != std::string::npos ? AdNetworkResult::NoFill : AdNetworkResult::Fail;
}

// Empty text counts as blank too, since all_of holds for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which a plain char can have for
// non-ASCII bytes.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Files the subscription with the others, so that clearing the one vector in OnDestroy ends them
// together. The handlers passed in capture a plain this and must not outlive the component.
template <class... Args, class Handler>
void Listen(std::vector<Subscription>& subscriptions, Event<Args...>& event, Handler&& handler) {
    subscriptions.push_back(event.Subscribe(std::forward<Handler>(handler)));
}

}  // namespace

// Both platforms' settings are read here; which of the two applies is decided at each call of
// ActivePlatform.
QorAd::QorAd() {
    iOS = PlatformSettings::FromSettings(cubeisles::Settings::Current(), "iOS");
    Android = PlatformSettings::FromSettings(cubeisles::Settings::Current(), "Android");
}

QorAd* QorAd::Instance() {
    return State().Instance.Get();
}

// The reporter is kept as a plain pointer and not owned: its owner must keep it alive or set null
// again. OnImpressionTracked skips a null one. The same goes for the analytics below.
void QorAd::SetRevenueReporter(IAdRevenueReporter* reporter) {
    State().Reporter = reporter;
}
void QorAd::SetRevenueAnalytics(IAdRevenueAnalytics* analytics) {
    State().Analytics = analytics;
}

// The first component to wake becomes the instance, and a later one does not replace it while it
// lives.
void QorAd::Awake() {
    if (!State().Instance) State().Instance = this;
}

IAdMediation& QorAd::Sdk() const {
    return AdMediation::Current();
}

// --- configuration and state ---

const PlatformSettings& QorAd::ActivePlatform() const {
    // Platform id 1 selects iOS; every other value falls through to Android.
    return QorGameConfig::PlatformId() == 1 ? iOS : Android;
}

// A format is active only when three switches agree: the runtime flag set by EnableAds and
// RemoveAds, the platform's own switch and the format's switch within that platform. The two
// checks below work the same way.
bool QorAd::IsBannerActive() const {
    const PlatformSettings& p = ActivePlatform();
    return _isBannerEnabled && p.Enabled && p.Banner.Enabled;
}
bool QorAd::IsInterstitialActive() const {
    const PlatformSettings& p = ActivePlatform();
    return _isInterstitialEnabled && p.Enabled && p.Interstitial.Enabled;
}
bool QorAd::IsRewardedVideoActive() const {
    const PlatformSettings& p = ActivePlatform();
    return _isRewardedVideoEnabled && p.Enabled && p.RewardedVideo.Enabled;
}

// An unknown key or a format other than these three gives no id, and callers must test for that
// before they go to the SDK.
std::optional<std::string> QorAd::UnitId(AdFormat format, const std::string& key) const {
    const PlatformSettings& p = ActivePlatform();
    switch (format) {
        case AdFormat::Banner:
            return p.Banner.UnitIds.Find(key);
        case AdFormat::Interstitial:
            return p.Interstitial.UnitIds.Find(key);
        case AdFormat::RewardedVideo:
            return p.RewardedVideo.UnitIds.Find(key);
        default:
            return std::nullopt;
    }
}

std::optional<std::string> QorAd::FindKey(AdFormat format, const std::string& adUnitId) const {
    const PlatformSettings& p = ActivePlatform();
    switch (format) {
        case AdFormat::Banner:
            return p.Banner.UnitIds.FindKey(adUnitId);
        case AdFormat::Interstitial:
            return p.Interstitial.UnitIds.FindKey(adUnitId);
        case AdFormat::RewardedVideo:
            return p.RewardedVideo.UnitIds.FindKey(adUnitId);
        default:
            return std::nullopt;
    }
}

// For callbacks, which need some key to log and to raise events with even if the id is not in the
// active platform's table.
std::string QorAd::KeyOf(AdFormat format, const std::string& adUnitId) const {
    return FindKey(format, adUnitId).value_or("");
}

// The lists hold unit ids, not keys, so the key is translated first; a key without an id is never
// ready. IsCaching follows the same pattern on the other list.
bool QorAd::IsReady(AdFormat format, const std::string& key) const {
    auto id = UnitId(format, key);
    return id && std::find(_readyAdUnits.begin(), _readyAdUnits.end(), *id) != _readyAdUnits.end();
}

bool QorAd::IsCaching(AdFormat format, const std::string& key) const {
    auto id = UnitId(format, key);
    return id && std::find(_cachingAdUnits.begin(), _cachingAdUnits.end(), *id) != _cachingAdUnits.end();
}

bool QorAd::IsBannerReady(const std::string& key) const {
    return IsReady(AdFormat::Banner, key);
}
bool QorAd::IsInterstitialReady(const std::string& key) const {
    return IsReady(AdFormat::Interstitial, key);
}
bool QorAd::IsRewardedVideoReady(const std::string& key) const {
    return IsReady(AdFormat::RewardedVideo, key);
}
bool QorAd::IsBannerCaching(const std::string& key) const {
    return IsCaching(AdFormat::Banner, key);
}
bool QorAd::IsInterstitialCaching(const std::string& key) const {
    return IsCaching(AdFormat::Interstitial, key);
}
bool QorAd::IsRewardedVideoCaching(const std::string& key) const {
    return IsCaching(AdFormat::RewardedVideo, key);
}

// A video that is still loading counts as watchable, because StartRewardedVideo can wait for it.
// Without a connection even a ready one does not count.
bool QorAd::IsRewardedVideoWatchable(const std::string& key) const {
    return InternetConnectionController::HasConnection() &&
           (IsRewardedVideoReady(key) || IsRewardedVideoCaching(key));
}

bool QorAd::WaitForBannerReady(const std::string& key) const {
    // Looked up with find rather than the index operator, which would add an entry for an unknown
    // key and is not available in a const method.
    auto it = _waitingBannerReadyDictionary.find(key);
    return it != _waitingBannerReadyDictionary.end() && it->second;
}

int QorAd::BannerRequestDelay() const {
    // Seconds until the next banner request, growing with consecutive failures. OnBannerFailed
    // counts the failure first, so the first one waits 1 * 5 + 5 = 10 seconds, the second 15, and
    // from the fifth on it stays at 30. A load sets the count back to 0.
    return std::clamp(_bannerFailCount * 5 + 5, 5, 30);
}

// Adding a unit twice or removing an absent one does nothing. An id is therefore on the list at
// most once, and erasing a single entry is enough. MarkReady keeps the same rule.
void QorAd::MarkCaching(const std::string& adUnitId, bool caching) {
    auto it = std::find(_cachingAdUnits.begin(), _cachingAdUnits.end(), adUnitId);
    if (caching && it == _cachingAdUnits.end()) _cachingAdUnits.push_back(adUnitId);
    if (!caching && it != _cachingAdUnits.end()) _cachingAdUnits.erase(it);
}

void QorAd::MarkReady(const std::string& adUnitId, bool ready) {
    auto it = std::find(_readyAdUnits.begin(), _readyAdUnits.end(), adUnitId);
    if (ready && it == _readyAdUnits.end()) _readyAdUnits.push_back(adUnitId);
    if (!ready && it != _readyAdUnits.end()) _readyAdUnits.erase(it);
}

// Gives no keyword until the temporary stats are there, or when the player is in no test (id 0 or
// below). A player with test id 3 and group 1 yields "AbTestId:3,AbTestGroup:1".
std::string QorAd::GenerateKeyword() {
    if (!TempStats::IsInitialized()) return {};
    const PlayerData& player = PlayerData::Instance();
    if (player.AbTestId() <= 0) return {};
    return "AbTestId:" + std::to_string(player.AbTestId()) +
           ",AbTestGroup:" + std::to_string(player.AbTestGroup());
}

// --- switches ---

void QorAd::EnableAds(bool enableBanner, bool enableInterstitial, bool enableRewardedVideo) {
    // If the game configuration says ads are off, all three flags become false whatever was asked
    // for. The flags change at once, while the SDK work below waits for a connection, so a banner
    // can already be asked for in between.
    const bool adsActive = QorGameConfig::Current().IsAdsActive();
    _isBannerEnabled = enableBanner && adsActive;
    _isInterstitialEnabled = enableInterstitial && adsActive;
    _isRewardedVideoEnabled = enableRewardedVideo && adsActive;
    WeakRef<QorAd> self(this);
    // The order matters: Initialize starts the SDK, LoadActiveAds subscribes to its callbacks, and
    // only then does CacheActiveAds queue requests whose answers those callbacks handle. The
    // component may be gone before a connection comes, hence the weak reference.
    InternetConnectionController::DoAfterConnectionAvailable([self] {
        QorAd* ad = self.Get();
        if (!ad) return;
        ad->Initialize();
        ad->LoadActiveAds();
        ad->CacheActiveAds();
    });
}

void QorAd::RemoveAds(bool banner, bool interstitial, bool rewardedVideo) {
    Log.Debug(std::string("RemoveAds Banner: ") + QorLog::Bool(banner) + ", Interstitial: " +
              QorLog::Bool(interstitial) + ", RewardedVideo: " + QorLog::Bool(rewardedVideo));
    _isBannerEnabled = !banner;
    _isInterstitialEnabled = !interstitial;
    _isRewardedVideoEnabled = !rewardedVideo;
    // Works although the banner flag may just have gone off, since the toggle checks for an active
    // banner only when showing. It also withdraws a pending wish, so a banner still loading does
    // not appear once it arrives.
    if (banner) ToggleBannerVisibility(false, false, DefaultKey);
}

// Stops the pump and drops the requests still queued before the flags go off. A late callback can
// still queue an action, but it stays there until CacheActiveAds starts a new pump.
void QorAd::DisableAllAds() {
    if (!_cacheCoroutineKey.empty() && CoroutineController::IsCoroutineRunning(_cacheCoroutineKey))
        CoroutineController::StopCoroutine(_cacheCoroutineKey);
    _cacheQueue.clear();
    RemoveAds(true, true, true);
}

// --- bringing the SDK up ---

void QorAd::Initialize() {
    IAdMediation& sdk = Sdk();
    // The SDK starts asynchronously, so its own flag is not enough: _initializeRequested covers
    // the time between the request and the answer, when a second EnableAds would otherwise
    // initialize and subscribe again.
    if (sdk.IsSdkInitialized() || _initializeRequested) {
        Log.Debug("MoPub SDK is ALREADY initialized. Skipping...");
        return;
    }
    _initializeRequested = true;
    // Subscribed before InitializeSdk is called, so that an answer raised during that call is
    // heard as well. The handler drops its own subscription after the first answer.
    _sdkInitialized = sdk.SdkInitialized.Subscribe([this](const std::string& id) {
        Log.Info("MoPub SDK has been initialized with " + id + " id.");
        _sdkInitialized.Reset();
    });

    AdMediationConfiguration configuration;
    configuration.AdUnitId = ActivePlatform().Banner.UnitIds.Find(DefaultKey).value_or("");
    std::vector<MediatedNetworkConfiguration*> networks;
    GetGameObject()->GetComponents(networks);
    for (auto* network : networks)
        if (network->IsActiveAndEnabled()) configuration.MediatedNetworks.push_back(network->NetworkOptions);
    configuration.AllowLegitimateInterest = true;
    configuration.LogLevel = 70;
    // The development behaviour maps onto the desktop stand-in; a phone's SDK ignores it.
    sdk.ApplySimulation({SucceedRewardedInEditor,
                         BadConnectionInEditor ? static_cast<float>(AvailableAfterInEditor) : -1.0f});
    sdk.InitializeSdk(configuration);
    sdk.EnableLocationSupport(true);

    // A change of connection can change whether a video is watchable without any ad callback, so
    // listeners are told the new state from here.
    Listen(_subscriptions, InternetConnectionController::StatusChanged, [this](bool) {
        RewardedVideoWatchableStateChanged.Raise(DefaultKey, IsRewardedVideoWatchable(DefaultKey));
    });
    Listen(_subscriptions, sdk.ImpressionTracked,
           [this](const std::string& id, const ImpressionData& data) { OnImpressionTracked(id, data); });
}

void QorAd::LoadActiveAds() {
    IAdMediation& sdk = Sdk();
    const PlatformSettings& p = ActivePlatform();
    // The callback flag makes this block run once, so calling EnableAds again does not subscribe
    // twice and handle each answer double. A format that is inactive now is wired by a later
    // EnableAds that finds it active.
    if (IsBannerActive() && !_bannerCallbacks) {
        _bannerCallbacks = true;
        // try_emplace leaves an existing entry alone, so a wish to show the banner made while
        // waiting for the connection is not overwritten with false.
        for (const auto& [key, id] : p.Banner.UnitIds.Entries())
            _waitingBannerReadyDictionary.try_emplace(key, false);
        Listen(_subscriptions, sdk.BannerLoaded,
               [this](const std::string& id, float) { OnBannerLoaded(id); });
        Listen(_subscriptions, sdk.BannerFailed,
               [this](const std::string& id, const std::string& error) { OnBannerFailed(id, error); });
        sdk.LoadBannerPluginsForAdUnits(p.Banner.UnitIds.Ids());
    }
    if (IsInterstitialActive() && !_interstitialCallbacks) {
        _interstitialCallbacks = true;
        Listen(_subscriptions, sdk.InterstitialLoaded,
               [this](const std::string& id) { OnInterstitialLoaded(id); });
        Listen(_subscriptions, sdk.InterstitialFailed,
               [this](const std::string& id, const std::string& code) { OnInterstitialFailed(id, code); });
        Listen(_subscriptions, sdk.InterstitialDismissed,
               [this](const std::string& id) { OnInterstitialDismissed(id); });
        Listen(_subscriptions, sdk.InterstitialExpired,
               [this](const std::string& id) { OnInterstitialExpired(id); });
        Listen(_subscriptions, sdk.InterstitialShown,
               [this](const std::string& id) { OnInterstitialShown(id); });
        sdk.LoadInterstitialPluginsForAdUnits(p.Interstitial.UnitIds.Ids());
    }
    if (IsRewardedVideoActive() && !_rewardedCallbacks) {
        _rewardedCallbacks = true;
        Listen(_subscriptions, sdk.RewardedVideoLoaded,
               [this](const std::string& id) { OnRewardedLoaded(id); });
        Listen(_subscriptions, sdk.RewardedVideoFailed,
               [this](const std::string& id, const std::string& error) { OnRewardedFailed(id, error); });
        Listen(
            _subscriptions, sdk.RewardedVideoFailedToPlay,
            [this](const std::string& id, const std::string& error) { OnRewardedFailedToPlay(id, error); });
        Listen(_subscriptions, sdk.RewardedVideoClosed,
               [this](const std::string& id) { OnRewardedClosed(id); });
        Listen(_subscriptions, sdk.RewardedVideoShown,
               [this](const std::string& id) { OnRewardedShown(id); });
        Listen(_subscriptions, sdk.RewardedVideoExpired,
               [this](const std::string& id) { OnRewardedExpired(id); });
        Listen(_subscriptions, sdk.RewardedVideoClicked,
               [this](const std::string& id) { OnRewardedClicked(id); });
        Listen(_subscriptions, sdk.RewardedVideoReceivedReward,
               [this](const std::string& id, const std::string&, float) { OnRewardedReceivedReward(id); });
        sdk.LoadRewardedVideoPluginsForAdUnits(p.RewardedVideo.UnitIds.Ids());
    }
}

// Requests go out in queue order, one per turn of the pump, so the rewarded video comes first,
// then the interstitial and the banner last. Only the default key is queued here.
void QorAd::CacheActiveAds() {
    if (IsRewardedVideoActive()) Enqueue([this] { CacheRewardedVideo(DefaultKey, 0); });
    if (IsInterstitialActive()) Enqueue([this] { CacheInterstitial(DefaultKey); });
    if (IsBannerActive()) Enqueue([this] { CacheBanner(DefaultKey); });
    Routine pump = CacheQueueRoutine();
    // The key has to be taken before the routine is moved into StartCoroutine. DisableAllAds and
    // OnDestroy need it to stop the pump.
    _cacheCoroutineKey = CoroutineController::GenerateKey(pump);
    CoroutineController::StartCoroutine(std::move(pump), true);
}

void QorAd::Enqueue(std::function<void()> action) {
    _cacheQueue.push_back(std::move(action));
}

// Runs until it is stopped and starts at most one action per interval, which also paces the
// retries that failed loads put back. While the SDK is not up or there is no connection, actions
// stay queued and are not lost.
Routine QorAd::CacheQueueRoutine() {
    for (;;) {
        const Wait interval = Wait::RealSeconds(kQueueIntervalSeconds);
        co_yield interval;
        if (Sdk().IsSdkInitialized() && !_cacheQueue.empty() &&
            InternetConnectionController::HasConnection()) {
            // Taken out and popped before it runs, so the queue is already in order if the action
            // leads to another Enqueue.
            std::function<void()> action = std::move(_cacheQueue.front());
            _cacheQueue.pop_front();
            Log.Debug("action");
            action();
        }
    }
}

// --- loading one slot ---

void QorAd::CacheBanner(const std::string& key) {
    // A request goes out only for a unit that is neither ready nor caching, belongs to an active
    // format and has an id. Anything that wants a reload must therefore clear the unit's marks
    // first. The other two formats follow the same rule.
    if (IsBannerReady(key)) {
        Log.Error("Banner " + key + " is ALREADY cached");
        return;
    }
    if (!IsBannerActive()) {
        Log.Error("Banners are DISABLED");
        return;
    }
    if (IsBannerCaching(key)) {
        Log.Error("Banner " + key + " is ALREADY caching");
        return;
    }
    auto id = UnitId(AdFormat::Banner, key);
    if (!id) {
        Log.Error("Banner " + key + " has NO ad unit id");
        return;
    }
    // Marked before the request: if the SDK answered within the call, a mark set afterwards would
    // stay on and block every later request for this unit.
    MarkCaching(*id, true);
    Log.Info("Caching Banner " + key);
    Sdk().RequestBanner(*id, BannerPosition::BottomCenter, BannerMaxSize{320, 50}, "");
}

void QorAd::CacheInterstitial(const std::string& key) {
    if (IsInterstitialReady(key)) {
        Log.Error("Interstitial " + key + " is ALREADY cached!");
        return;
    }
    if (!IsInterstitialActive()) {
        Log.Error("Interstitials are DISABLED");
        return;
    }
    if (IsInterstitialCaching(key)) {
        Log.Error("Interstitial " + key + " is ALREADY caching");
        return;
    }
    auto id = UnitId(AdFormat::Interstitial, key);
    if (!id) {
        Log.Error("Interstitial " + key + " has NO ad unit id");
        return;
    }
    MarkCaching(*id, true);
    Log.Info("Caching interstitial " + key);
    const std::string keyword = GenerateKeyword();
    Log.Debug("Request Interstitial with keyword: " + keyword);
    Sdk().RequestInterstitialAd(*id, keyword);
}

// requestAfter is in seconds; 0 or less sends the request at once. A delayed unit is still marked
// as caching straight away, so it counts as watchable with a connection and a second request for
// it is refused during the delay.
void QorAd::CacheRewardedVideo(const std::string& key, float requestAfter) {
    if (IsRewardedVideoReady(key)) {
        Log.Error("Rewarded video " + key + " is ALREADY cached!");
        return;
    }
    if (!IsRewardedVideoActive()) {
        Log.Error("Rewarded Videos are DISABLED");
        return;
    }
    if (IsRewardedVideoCaching(key)) {
        Log.Error("Rewarded video " + key + " is ALREADY caching");
        return;
    }
    auto id = UnitId(AdFormat::RewardedVideo, key);
    if (!id) {
        Log.Error("Rewarded video " + key + " has NO ad unit id");
        return;
    }
    MarkCaching(*id, true);
    const bool watchable = IsRewardedVideoWatchable(key);
    Log.Info("Caching rewarded video " + key + ". IsRewardedWatchable " + QorLog::Bool(watchable));
    // Raised after the mark, so that listeners asking again see the same state as the value they
    // are given.
    RewardedVideoWatchableStateChanged.Raise(key, watchable);
    const std::string keyword = GenerateKeyword();
    Log.Debug("Request rewarded with keyword: " + keyword);
    RewardedVideoRequest request;
    request.Keywords = keyword;
    if (requestAfter <= 0) {
        Sdk().RequestRewardedVideo(*id, request);
        return;
    }
    WeakRef<QorAd> self(this);
    // The id and the request are copied into the callback, as the locals are gone when it runs,
    // and the weak reference covers a component destroyed during the delay.
    CoroutineController::DoAfterGivenTime(requestAfter, [self, unit = *id, request] {
        if (QorAd* ad = self.Get()) ad->Sdk().RequestRewardedVideo(unit, request);
    });
}

// --- banner ---

void QorAd::ShowBanner(const std::string& key) {
    if (auto id = UnitId(AdFormat::Banner, key)) {
        // Autorefresh follows visibility: it is switched on here and off in HideBanner, so a
        // hidden banner does not go on fetching ads.
        Sdk().ShowBanner(*id, true);
        Sdk().SetAutorefresh(*id, true);
    }
    IsBannerVisible = true;
    BannerVisibilityStateChanged.Raise(key, true);
}

void QorAd::HideBanner(const std::string& key) {
    if (auto id = UnitId(AdFormat::Banner, key)) {
        Sdk().ShowBanner(*id, false);
        Sdk().SetAutorefresh(*id, false);
    }
    IsBannerVisible = false;
    BannerVisibilityStateChanged.Raise(key, false);
}

void QorAd::StartBannerAd(const std::string& key) {
    if (!IsBannerActive()) {
        Log.Error("Banners are DISABLED");
        return;
    }
    const bool ready = IsBannerReady(key);
    const bool loading = IsBannerCaching(key);
    if (ready && !loading) {
        Log.Debug("Show Banner");
        ShowBanner(DefaultKey);
        return;
    }
    if (ready)
        Log.Debug("Wait for Banner " + key + " Ready");
    else
        Log.Error("Banner " + key + " is NOT available yet!");
    // Leaves a wish that OnBannerLoaded finds when the fill arrives; it then shows the banner and
    // clears the wish.
    _waitingBannerReadyDictionary[key] = true;
}

// Acts at once on a ready banner and otherwise only records the wish for OnBannerLoaded. Hiding is
// allowed for an inactive format, so RemoveAds can take a banner down after switching it off.
void QorAd::ToggleBannerVisibility(bool show, bool /*reCacheIfFails*/, const std::string& key) {
    Log.Debug(std::string("Show Banner: ") + QorLog::Bool(show));
    if (show && !IsBannerActive()) {
        Log.Warning("Banner is disabled");
        return;
    }
    if (IsBannerReady(key)) {
        if (!show) {
            _waitingBannerReadyDictionary[key] = false;
            Log.Debug("Hide Banner!");
            HideBanner(DefaultKey);
        } else if (!IsBannerCaching(key)) {
            _waitingBannerReadyDictionary[key] = true;
            Log.Debug("Show Banner " + key);
            ShowBanner(DefaultKey);
        } else {
            _waitingBannerReadyDictionary[key] = true;
            Log.Debug("Waiting for banner ready");
        }
        return;
    }
    Log.Debug("Banner " + key + " is NOT available yet!");
    // Covers both directions: true shows the banner when it loads, and false cancels an earlier
    // request to show it.
    _waitingBannerReadyDictionary[key] = show;
}

// --- interstitial ---

bool QorAd::StartInterstitialAd(const std::string& key) {
    if (!IsInterstitialActive()) {
        Log.Error("Interstitials are DISABLED");
        return false;
    }
    const bool ready = IsInterstitialReady(key);
    // The attempt is announced even if the ad is still loading and nothing will be shown, but not
    // when the unit is neither ready nor caching.
    if (ready || IsInterstitialCaching(key)) InterstitialStartAttempted.Raise();
    if (!ready) {
        Log.Error("Interstitial " + key + " is NOT available yet!");
        return false;
    }
    WeakRef<QorAd> self(this);
    // The show is put off until after the fixed update, so true means it was scheduled, not that
    // the ad is on screen; AdStarted reports that later.
    CoroutineController::DoAfterFixedUpdate([self, key] {
        QorAd* ad = self.Get();
        if (!ad) return;
        if (auto id = ad->UnitId(AdFormat::Interstitial, key)) {
            // The ad is used up by showing it. With the mark left on, the CacheInterstitial queued
            // on dismissal would refuse to load the next one.
            ad->MarkReady(*id, false);
            ad->Sdk().ShowInterstitialAd(*id);
        }
    });
    return true;
}

// --- rewarded video ---

void QorAd::StartRewardedVideo(const std::string& reason, const std::string& key) {
    if (!IsRewardedVideoActive()) {
        Log.Warning("Rewarded Video is disabled");
        // Whoever asked waits for an outcome; without one a rewarded button would stay locked for good.
        AdFinished.Raise(AdFormat::RewardedVideo, key, AdUserResult::NotAvailable);
        return;
    }
    // Kept until the video closes, when OnRewardedClosed passes it on with the result.
    _rewardedVideoReason = reason;
    if (IsRewardedVideoReady(key)) {
        ShowRewardedUnit(key);
        return;
    }
    // A loading video gets a limited wait behind the loading overlay. One that is not even loading
    // is answered at once: the not-ready overlay opens and AdFinished reports NotAvailable, so the
    // caller is not left waiting.
    if (IsRewardedVideoCaching(key)) {
        WaitForRewardedVideo(DefaultKey);
    } else {
        if (IAdOverlays* overlays = AdOverlays::Current())
            overlays->CloseActiveAndOpen(AdOverlays::AdsNotReadyOverlay);
        RewardedVideoWatchableStateChanged.Raise(key, IsRewardedVideoWatchable(key));
        AdFinished.Raise(AdFormat::RewardedVideo, key, AdUserResult::NotAvailable);
    }
    Log.Debug("Rewarded Video " + key + " is NOT available yet!");
}

void QorAd::ShowRewardedUnit(const std::string& key) {
    auto id = UnitId(AdFormat::RewardedVideo, key);
    if (!id) return;
    Sdk().ShowRewardedVideo(*id, "");
    // The fill is spent, and clearing the mark lets the CacheRewardedVideo queued on closing go
    // through.
    MarkReady(*id, false);
}

// Sets a timer and a result handler racing for the same wait record, which both share. Whichever
// settles it first clears Pending, and the other then does nothing. The list keeps the record so
// that OnDestroy can detach the handler.
void QorAd::WaitForRewardedVideo(const std::string& key) {
    auto wait = std::make_shared<RewardedWait>();
    _rewardedWaits.push_back(wait);
    WeakRef<QorAd> self(this);
    CoroutineController::DoAfterGivenTime(kRewardedWaitSeconds, [self, key, wait] {
        if (QorAd* ad = self.Get()) ad->OnRewardedWaitOver(key, wait);
    });
    wait->Token = AdRequestResult.Subscribe([self, key, wait](AdFormat format, const std::string&,
                                                              AdNetworkResult r) {
        if (format != AdFormat::RewardedVideo) return;
        // The first rewarded result ends the listening, whatever it is. After a result other than
        // a fill, Pending stays true, so the caller gets its NotAvailable from the timer and not
        // from here.
        wait->Token.Reset();
        QorAd* ad = self.Get();
        if (!ad || r != AdNetworkResult::Fill || !wait->Pending) return;
        wait->Pending = false;
        ad->Log.Debug("Rewarded result is fill.");
        // Run by the overlays only once the active one has closed, which may be later, so it takes
        // its own weak reference instead of using ad.
        auto show = [self, key] {
            QorAd* a = self.Get();
            if (!a) return;
            a->Log.Debug("Showing rewarded video: " + a->UnitId(AdFormat::RewardedVideo, key).value_or(""));
            a->ShowRewardedUnit(key);
        };
        if (IAdOverlays* overlays = AdOverlays::Current())
            overlays->CloseActiveAndDo(show);
        else
            show();
    });
    if (IAdOverlays* overlays = AdOverlays::Current()) overlays->OpenLoadingOverlay(false);
}

void QorAd::OnRewardedWaitOver(const std::string& key, const std::shared_ptr<RewardedWait>& wait) {
    // The reference passed in is the timer callback's own copy. Passing an element of the list
    // itself would leave it dangling after this erase.
    std::erase(_rewardedWaits, wait);
    if (!wait->Pending) return;
    // No fill in time. The wait always ends here, even when the loading overlay has gone meanwhile: the
    // caller is told the video is unavailable, and a late fill no longer pops up a video nobody waits for.
    wait->Pending = false;
    // The handler must be detached before AdRequestResult is raised below, as that raise would
    // otherwise reach this very wait.
    wait->Token.Reset();
    IAdOverlays* overlays = AdOverlays::Current();
    if (overlays && overlays->IsActive(AdOverlays::LoadingOverlay))
        overlays->CloseActiveAndOpen(AdOverlays::AdsNotReadyOverlay);
    AdRequestResult.Raise(AdFormat::RewardedVideo, key, AdNetworkResult::Fail);
    RewardedVideoWatchableStateChanged.Raise(key, IsRewardedVideoWatchable(key));
    AdFinished.Raise(AdFormat::RewardedVideo, key, AdUserResult::NotAvailable);
}

// --- SDK callbacks ---

void QorAd::OnBannerLoaded(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::Banner, adUnitId);
    Log.Info("Banner " + key + " has been loaded");
    _bannerFailCount = 0;
    MarkCaching(adUnitId, false);
    // Has to come before the choice below, since ToggleBannerVisibility hides only a banner that
    // is marked ready and would otherwise just record the wish.
    MarkReady(adUnitId, true);
    // A banner appears only if someone asked for it, and the wish is used up by showing it.
    // Without one the banner is hidden explicitly, which also turns its autorefresh off.
    if (WaitForBannerReady(key)) {
        Log.Info("Show Banner " + key);
        _waitingBannerReadyDictionary[key] = false;
        ShowBanner(key);
    } else {
        Log.Info("Hide Banner " + key);
        ToggleBannerVisibility(false, false, key);
    }
    AdRequestResult.Raise(AdFormat::Banner, key, AdNetworkResult::Fill);
}

void QorAd::OnBannerFailed(const std::string& adUnitId, const std::string& error) {
    const std::string key = KeyOf(AdFormat::Banner, adUnitId);
    Log.Error("Banner " + key + " error: " + error);
    MarkCaching(adUnitId, false);
    ++_bannerFailCount;
    WeakRef<QorAd> self(this);
    CoroutineController::DoAfterGivenTime(static_cast<float>(BannerRequestDelay()), [self, key] {
        // The timer holds a weak reference because it may outlive the component. The queued action
        // can use the plain pointer: the queue belongs to that same object, and OnDestroy stops
        // the pump that runs it.
        if (QorAd* ad = self.Get()) ad->Enqueue([ad, key] { ad->CacheBanner(key); });
    });
    AdRequestResult.Raise(AdFormat::Banner, key, ResultOf(error));
}

void QorAd::OnInterstitialLoaded(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::Interstitial, adUnitId);
    Log.Info("Interstitial " + key + " has been loaded");
    MarkCaching(adUnitId, false);
    MarkReady(adUnitId, true);
    AdRequestResult.Raise(AdFormat::Interstitial, key, AdNetworkResult::Fill);
}

void QorAd::OnInterstitialFailed(const std::string& adUnitId, const std::string& errorCode) {
    const std::string key = KeyOf(AdFormat::Interstitial, adUnitId);
    Log.Error("Interstitial " + key + " error: " + errorCode);
    MarkCaching(adUnitId, false);
    // Queued rather than requested directly, so the retry waits for its turn, the SDK and a
    // connection. The caching mark is already off by then; otherwise CacheInterstitial would
    // refuse.
    Enqueue([this, key] { CacheInterstitial(key); });
    AdRequestResult.Raise(AdFormat::Interstitial, key, ResultOf(errorCode));
}

void QorAd::OnInterstitialShown(const std::string& adUnitId) {
    Log.Info("Interstitial Shown");
    AdStarted.Raise(AdFormat::Interstitial, KeyOf(AdFormat::Interstitial, adUnitId));
}

void QorAd::OnInterstitialExpired(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::Interstitial, adUnitId);
    // An expired ad must lose its ready mark before the queued reload runs, or the reload would
    // stop at the check for an ad already cached.
    MarkReady(adUnitId, false);
    Enqueue([this, key] { CacheInterstitial(key); });
    Log.Warning("Interstitial " + key + " Expired");
}

void QorAd::OnInterstitialDismissed(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::Interstitial, adUnitId);
    Log.Info("Interstitial " + key + " Dismissed");
    Enqueue([this, key] { CacheInterstitial(key); });
    // An interstitial has no reward to earn, so any dismissal is reported as Watched.
    AdFinished.Raise(AdFormat::Interstitial, key, AdUserResult::Watched);
}

void QorAd::OnRewardedLoaded(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::RewardedVideo, adUnitId);
    Log.Info("Rewarded Video " + key + " has been loaded");
    MarkCaching(adUnitId, false);
    // Must precede the raise below: a pending wait may show the video within it, and
    // ShowRewardedUnit then clears the mark. Marking afterwards would list a video as ready that
    // has already been used.
    MarkReady(adUnitId, true);
    // Each new fill starts as not watched; only the reward callback sets this to true.
    _videoWatchedState = false;
    AdRequestResult.Raise(AdFormat::RewardedVideo, key, AdNetworkResult::Fill);
}

void QorAd::OnRewardedFailed(const std::string& adUnitId, const std::string& error) {
    const std::string key = KeyOf(AdFormat::RewardedVideo, adUnitId);
    Log.Error("Rewarded Video " + key + " error: " + error);
    MarkCaching(adUnitId, false);
    // The request goes out 5 seconds after the queued action runs, but the unit counts as caching
    // for that whole time, so a player who presses then gets the wait and not the not-ready
    // overlay.
    Enqueue([this, key] { CacheRewardedVideo(key, 5); });
    AdRequestResult.Raise(AdFormat::RewardedVideo, key, ResultOf(error));
}

void QorAd::OnRewardedShown(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::RewardedVideo, adUnitId);
    Log.Info("Rewarded Video " + key + " Shown");
    AdStarted.Raise(AdFormat::RewardedVideo, key);
}

void QorAd::OnRewardedReceivedReward(const std::string& adUnitId) {
    Log.Info("Rewarded Video " + KeyOf(AdFormat::RewardedVideo, adUnitId) + " Received Reward");
    _videoWatchedState = true;
}

void QorAd::OnRewardedClicked(const std::string& adUnitId) {
    Log.Warning("Rewarded Video " + KeyOf(AdFormat::RewardedVideo, adUnitId) + " Clicked");
}

void QorAd::OnRewardedExpired(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::RewardedVideo, adUnitId);
    MarkReady(adUnitId, false);
    Enqueue([this, key] { CacheRewardedVideo(key, 0); });
    Log.Warning("Rewarded Video " + key + " Expired");
}

void QorAd::OnRewardedClosed(const std::string& adUnitId) {
    const std::string key = KeyOf(AdFormat::RewardedVideo, adUnitId);
    Log.Info("Rewarded Video " + key + " Closed");
    Enqueue([this, key] { CacheRewardedVideo(key, 0); });
    WeakRef<QorAd> self(this);
    // The result is read 0.2 seconds after closing, so a reward callback that comes just behind
    // the close still counts. A reward 0.1 seconds late gives Watched; with none by then the
    // result is Aborted.
    CoroutineController::DoAfterGivenTime(0.2f, [self, key] {
        QorAd* ad = self.Get();
        if (!ad) return;
        const AdUserResult result = ad->_videoWatchedState ? AdUserResult::Watched : AdUserResult::Aborted;
        ad->Log.Debug(std::string("Rewarded Video Watch State ") + ToString(result));
        AdFinished.Raise(AdFormat::RewardedVideo, key, result);
        RewardedVideoFinished.Raise(ad->_rewardedVideoReason, result);
    });
}

void QorAd::OnRewardedFailedToPlay(const std::string& adUnitId, const std::string& error) {
    const std::string key = KeyOf(AdFormat::RewardedVideo, adUnitId);
    Log.Error("Rewarded Video " + key + " Failed to play. Error: " + error);
    _videoWatchedState = false;
    // Both marks go, whichever was set, so that the reload queued below is not refused as already
    // cached or caching.
    MarkReady(adUnitId, false);
    MarkCaching(adUnitId, false);
    Log.Debug("Enqueue rewarded video");
    Enqueue([this, key] { CacheRewardedVideo(key, 0); });
    // No close is needed for the caller to get an answer: the failure itself ends the request with
    // Error.
    AdFinished.Raise(AdFormat::RewardedVideo, key, AdUserResult::Error);
}

// --- impression revenue ---

void QorAd::OnImpressionTracked(const std::string& adUnitId, const ImpressionData& impression) {
    // Spelt out only when written: a banner reports an impression at every refresh.
    if (Log.WritesDebug()) Log.Debug("AD Unit ID: " + adUnitId);
    if (!impression.JsonRepresentation) Log.Error("impressionData.JsonRepresentation is NULL!!");
    // Gives the reference below something lasting to bind to when there is no JSON, without
    // copying the text when there is. A missing text then takes the same way out as a blank one.
    static const std::string none;
    const std::string& json = impression.JsonRepresentation ? *impression.JsonRepresentation : none;
    if (Log.WritesDebug()) Log.Debug("impressionData json: " + json);
    if (IsBlank(json)) {
        Log.Error("JSON Representation is empty!!!");
        return;
    }
    std::optional<ParsedImpression> parsed = Sdk().ParseImpression(json);
    // Revenue, format and currency must all be present, as the sinks below need them; an
    // impression lacking one is logged and dropped, not reported as zero.
    if (!parsed || !parsed->PublisherRevenue || parsed->AdUnitFormat.empty() || parsed->Currency.empty()) {
        Log.Error("ImpressionData is invalid. JSON: " + json);
        return;
    }
    // "Fullscreen" is reported as "Interstitial"; other format names pass through unchanged.
    const std::string format = parsed->AdUnitFormat == "Fullscreen" ? "Interstitial" : parsed->AdUnitFormat;
    const auto revenue = static_cast<float>(*parsed->PublisherRevenue);
    if (Log.WritesDebug()) Log.Debug("Impression Price: " + QorGmValueText::FloatText(revenue));
    // Both sinks get the scaled figure, while the log line above shows the plain one: a revenue of
    // 0.0025 is reported as about 25.
    const float reported = revenue * 10000;
    if (IAdRevenueReporter* reporter = State().Reporter) reporter->ReportAdRevenue(reported, format);
    if (IAdRevenueAnalytics* analytics = State().Analytics)
        analytics->LogAppEvent("fb_mobile_content_view", reported,
                               {{"fb_content_type", format}, {"fb_currency", parsed->Currency}});
}

// --- destruction ---

void QorAd::OnDestroy() {
    // The pump runs queued actions that hold a plain this, so it has to stop before the component
    // goes.
    if (!_cacheCoroutineKey.empty() && CoroutineController::IsCoroutineRunning(_cacheCoroutineKey))
        CoroutineController::StopCoroutine(_cacheCoroutineKey);
    _sdkInitialized.Reset();
    _subscriptions.clear();
    // These handlers sit on a static event that outlives the component, so each one still
    // listening is detached here. The timers need no such step: their weak reference comes up
    // empty.
    for (auto& wait : _rewardedWaits) wait->Token.Reset();
    _rewardedWaits.clear();
    // Only the registered instance clears the entry, so destroying a second QorAd leaves the first
    // in place.
    if (State().Instance == this) State().Instance.Reset();
}

}  // namespace cubeisles
