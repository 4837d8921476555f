/*
 * Decides when ads may be shown and passes permitted requests to the scene's QorAd. StartAd is the
 * entry point: an interstitial must pass a cooldown moment kept in the preference store, then a
 * possible rate-us prompt, before QorAd is asked. Once an interstitial is reported watched, the
 * play count and that moment move on, which gates the next request. Banners also give way to a
 * visible cross-promotion, with the wish for one remembered until the promotion goes. Start must
 * run after the cross-promotion is set, and work on the player's records waits until the stats
 * store is ready.
 */
#include "ads/AdController.h"

#include <cmath>

#include "ads/ICrossPromotionVisibility.h"
#include "ads/IRateUsPrompt.h"
#include "ads/QorAd.h"
#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorRemoteSettingsProvider.h"
#include "gamemaster/RemoteInt.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {
namespace {

// Shared by the whole process, not by one controller. RateUs and CrossPromotion are plain pointers
// that are never deleted here, so whoever sets them must keep them alive or set null first;
// Instance is weak and does not keep its controller alive.
struct ControllerState {
    WeakRef<AdController> Instance;
    IRateUsPrompt* RateUs = nullptr;
    ICrossPromotionVisibility* CrossPromotion = nullptr;
    std::function<DateTime()> Clock;
    // Runs once, on the first State() call, so the hook is registered a single time. It clears
    // only the static event; the pointers and the clock stay as they were set.
    ControllerState() {
        Engine::AddResetHook([] { AdController::InterstitialCantBeWatched.Clear(); });
    }
};

ControllerState& State() {
    static ControllerState state;
    return state;
}

/// "Ads" and not "IsVip"; false while the stats store is not there to say.
bool AdsActive() {
    // The order matters: the short circuit keeps the record from being read before the store is
    // initialized.
    return PlayerStats::IsInitialized() && QorPlayerData::IsAdsActive();
}

}  // namespace

AdController::AdController() = default;

AdController::~AdController() = default;

// Points a copied controller at the copied QorAd, where there is one, instead of the one its
// source used.
void AdController::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_qorAd);
}

AdController* AdController::Instance() {
    return State().Instance.Get();
}

void AdController::SetRateUsPrompt(IRateUsPrompt* prompt) {
    State().RateUs = prompt;
}
IRateUsPrompt* AdController::RateUsPrompt() {
    return State().RateUs;
}
void AdController::SetCrossPromotion(ICrossPromotionVisibility* crossPromotion) {
    State().CrossPromotion = crossPromotion;
}
void AdController::SetClock(std::function<DateTime()> clock) {
    State().Clock = std::move(clock);
}

// An empty function tests false, so SetClock with an empty function goes back to the system time.
DateTime AdController::UtcNow() {
    const auto& clock = State().Clock;
    return clock ? clock() : DateTime::UtcNow();
}

QorAd* AdController::Ad() const {
    return _qorAd.Get();
}

// The remote value exists only from Start on; earlier callers get the default.
int AdController::InterstitialCooldown() const {
    return _interstitialCooldown ? _interstitialCooldown->Value : kDefaultCooldown;
}

int AdController::InterstitialCooldownForFirstSession() const {
    return _interstitialCooldownForFirstSession ? _interstitialCooldownForFirstSession->Value
                                                : kDefaultFirstSessionPostponement;
}

// --- the persisted moment ---

DateTime AdController::NextTimeInterstitialWillBeWatched() {
    // Three outcomes: a stored moment that parses is returned, even if long past; nothing stored
    // gives now; unreadable text also gives now, so a damaged entry does not block interstitials.
    // The error is logged only if a controller exists to log it.
    std::optional<std::string> text = PreferenceStore::Current().TryGetString(kNextInterstitialKey);
    if (!text) return UtcNow();
    if (auto moment = DateTime::ParseInvariant(*text, DateTimeKind::Utc)) return *moment;
    if (AdController* controller = Instance())
        controller->Log.Error("NextTimeInterstitialWillBeWatched could NOT be read: " + *text);
    return UtcNow();
}

void AdController::SetNextTimeInterstitialWillBeWatched(DateTime moment) {
    // Written in the invariant form because the getter parses it with ParseInvariant; the two must
    // change together.
    PreferenceStore::Current().SetString(kNextInterstitialKey, moment.ToInvariantString());
}

// --- lifecycle ---

void AdController::Awake() {
    // The first living controller stays the instance; a later one does not replace it.
    if (!State().Instance) State().Instance = this;
    if (!_qorAd) _qorAd = GetGameObject()->GetComponent<QorAd>();
}

void AdController::Start() {
    _interstitialCooldown = std::make_unique<RemoteInt>(kCooldownKey, kDefaultCooldown);
    _interstitialCooldownForFirstSession =
        std::make_unique<RemoteInt>(kFirstSessionKey, kDefaultFirstSessionPostponement);
    Log.Debug("AdController Start");

    WhenStatsReady([this] { SubscribeToRecords(); });
    // Taken once here: a cross-promotion set after Start is not noticed by this controller.
    _crossPromotion = State().CrossPromotion;
    if (_crossPromotion)
        _crossPromotionToken = _crossPromotion->CrossPromotionVisibilityChanged.Subscribe(
            [this](bool visible) { OnCrossPromotionVisibilityChanged(visible); });
    _requestResultToken =
        QorAd::AdRequestResult.Subscribe([this](AdFormat format, const std::string&, AdNetworkResult r) {
            // A banner that arrives under a cross-promotion is hidden and remembered.
            if (format == AdFormat::Banner && r == AdNetworkResult::Fill && IsCrossPromotionVisible())
                HoldBannerBack(false);
        });

    // The settings may become ready after this controller is destroyed, so the callback holds a
    // weak reference and does nothing if it is gone.
    WeakRef<AdController> self(this);
    QorGm::RemoteSettings().DoAfterInitialized([self] {
        AdController* controller = self.Get();
        if (!controller) return;
        // Added to the stored moment, not to now: a moment long past stays past, so only a first start or
        // a start within the cooldown of the last interstitial holds the next one back.
        const int seconds = QorPlayerData::IsFirstSession ? controller->InterstitialCooldownForFirstSession()
                                                          : controller->InterstitialCooldown();
        // With 60 seconds, a stored moment 600 seconds past becomes 540 past and blocks nothing,
        // one 20 seconds ahead becomes 80 ahead, and an absent one becomes now plus 60.
        SetNextTimeInterstitialWillBeWatched(NextTimeInterstitialWillBeWatched().AddSeconds(seconds));
        controller->Log.Debug("interstitialCooldown: " + std::to_string(controller->InterstitialCooldown()));
        controller->Log.Debug("postponeInterstitialsOnFirstSession: " +
                              std::to_string(controller->InterstitialCooldownForFirstSession()));
    });

    // Rewarded videos stay available to ad-free players.
    WhenStatsReady([this] {
        if (QorAd* ad = Ad()) ad->EnableAds(AdsActive(), AdsActive(), true);
    });
}

// Runs the action at once if the store is ready, otherwise when it becomes so. Actions may capture
// a plain `this`, because a delayed one is run only while the controller still lives.
void AdController::WhenStatsReady(std::function<void()> action) {
    if (PlayerStats::IsInitialized()) {
        action();
        return;
    }
    WeakRef<AdController> self(this);
    CoroutineController::DoAfterCondition([] { return PlayerStats::IsInitialized(); },
                                          [self, action = std::move(action)] {
                                              if (self.Get()) action();
                                          });
}

void AdController::SubscribeToRecords() {
    // Either token means the subscriptions were already made; a second pass would replace them.
    if (_vipToken || _adsToken) return;
    const auto& stats = PlayerStats::Stats();
    if (BaseStat* vip = stats->Find("IsVip"))
        _vipToken = vip->Changed.Subscribe([this] { OnVipStateChanged(); });
    if (BaseStat* ads = stats->Find("Ads"))
        _adsToken = ads->Changed.Subscribe([this] { OnAdsStateChanged(); });
}

void AdController::Unsubscribe() {
    _vipToken.Reset();
    _adsToken.Reset();
    _crossPromotionToken.Reset();
    _requestResultToken.Reset();
    _interstitialFinishedToken.Reset();
}

void AdController::OnDestroy() {
    Unsubscribe();
    // Only the registered controller clears the entry, so destroying a duplicate leaves the real
    // instance in place.
    if (State().Instance == this) State().Instance.Reset();
}

// --- requests ---

bool AdController::StartAd(AdFormat format, const std::string& reason) {
    Log.Debug(std::string("Starting ad ") + ToString(format));
    QorAd* ad = Ad();
    switch (format) {
        case AdFormat::Banner:
            if (IsCrossPromotionVisible())
                HoldBannerBack(true);
            else if (ad)
                ad->StartBannerAd(QorAd::DefaultKey);
            // True means the request was accepted, not that a banner shows: it is also returned
            // when the banner is held back or there is no QorAd.
            return true;
        case AdFormat::Interstitial: {
            // Read before `now`: with nothing stored this is the current time, which must not come
            // out later than `now` and refuse the ad.
            const DateTime next = NextTimeInterstitialWillBeWatched();
            const DateTime now = UtcNow();
            if (next > now) {
                // Rounded up: the player is never told to wait 0 seconds while still being refused.
                const auto wait = static_cast<long long>(std::ceil((next - now).TotalSeconds()));
                Log.Error("Interstitial can't be watched now. Wait " + std::to_string(wait) + " seconds.");
                InterstitialCantBeWatched.Raise();
                _lastStartInterstitialResult = "OnCooldown";
                return false;
            }
            IRateUsPrompt* rateUs = RateUsPrompt();
            const int count = QorPlayerData::TotalInterstitialCount();
            if (rateUs && !QorPlayerData::IsVip() && count != 0) {
                // n is the number this interstitial would have. With m = 5 and 4 already counted,
                // n = 5 and the prompt takes its place; m = -1 prompts at any count but 0, and m =
                // 0 never does, which also keeps the modulo from dividing by zero.
                const int n = count + 1;
                const int m = rateUs->RateUsTotalPlayCount();
                if ((m == -1 || (m != 0 && n % m == 0)) && !QorPlayerData::RateUsShown()) {
                    Log.Info("Show RateUs");
                    InterstitialCantBeWatched.Raise();
                    rateUs->ShowRateUs();
                    // The prompt counts as a watched interstitial: the total goes up and a full
                    // cooldown starts.
                    InterstitialWatched();
                    _lastStartInterstitialResult = "RateUs";
                    return false;
                }
            }
            // A failed start leaves the count and the stored moment alone, so the player can try
            // again at once.
            if (!ad || !ad->StartInterstitialAd(QorAd::DefaultKey)) {
                _lastStartInterstitialResult = "AdFailed";
                return false;
            }
            Log.Info("Interstitial can be watched now: " + next.ToInvariantString());
            _lastStartInterstitialResult = "AdStarted";
            // One watcher at a time: a second start before the first ends must not count one ad twice.
            _interstitialFinishedToken.Reset();
            _interstitialFinishedToken =
                QorAd::AdFinished.Subscribe([this](AdFormat f, const std::string&, AdUserResult result) {
                    // Other formats, and interstitials not watched, neither start the cooldown nor
                    // end the wait.
                    if (f != AdFormat::Interstitial || result != AdUserResult::Watched) return;
                    _interstitialFinishedToken.Reset();
                    InterstitialWatched();
                    Log.Info("Next time interstitial will be watched: " +
                             NextTimeInterstitialWillBeWatched().ToInvariantString());
                });
            return true;
        }
        case AdFormat::RewardedVideo:
            Log.Info("Starting rewarded video: " + NextTimeInterstitialWillBeWatched().ToInvariantString());
            if (ad) ad->StartRewardedVideo(reason, QorAd::DefaultKey);
            return true;
        default:
            return true;
    }
}

// The cooldown runs from the end of viewing and replaces the stored moment, unlike the addition
// made in Start.
void AdController::InterstitialWatched() {
    QorPlayerData::SetTotalInterstitialCount(QorPlayerData::TotalInterstitialCount() + 1);
    SetNextTimeInterstitialWillBeWatched(UtcNow().AddSeconds(InterstitialCooldown()));
}

void AdController::ToggleBannerVisibility(bool toggle) {
    // The screens ask for the banner back as they change; under a cross-promotion that wish is kept for
    // when the promotion goes, or the banner would cover it.
    if (IsCrossPromotionVisible()) {
        // A wish to hide is remembered too, then still applied below; only a wish to show stops
        // here.
        _lastBannerState = toggle;
        if (toggle) {
            Log.Debug("Banner held back under the cross promotion");
            return;
        }
    }
    ApplyBannerVisibility(toggle);
}

void AdController::ApplyBannerVisibility(bool toggle) {
    QorAd* ad = Ad();
    if (!ad) return;
    Log.Warning(std::string("Toggle Banner: ") + QorLog::Bool(toggle));
    // Showing needs a connection; hiding goes through without one.
    ad->ToggleBannerVisibility(toggle && InternetConnectionController::HasConnection(), false,
                               QorAd::DefaultKey);
}

// --- cross-promotion and ad-free changes ---

bool AdController::IsCrossPromotionVisible() const {
    return _crossPromotion && _crossPromotion->IsCrossPromotionVisible();
}

void AdController::HoldBannerBack(bool wanted) {
    // The promotion is already up, so the banner may already be remembered while hidden: keep that, or a
    // banner arriving (or asked for) now would be forgotten and never come back.
    const bool remembered = _lastBannerState;
    // Called to hide the banner again, but it overwrites _lastBannerState with what the ad reports
    // now, hence the copy taken above. If that was true and the ad reports false, the next line
    // still restores true.
    OnCrossPromotionVisibilityChanged(true);
    _lastBannerState = _lastBannerState || remembered || wanted;
}

void AdController::OnCrossPromotionVisibilityChanged(bool visible) {
    QorAd* ad = Ad();
    if (visible) {
        // Taken before hiding, since afterwards the banner's own state would no longer tell
        // whether to bring it back. A banner still awaited counts as wanted.
        _lastBannerState = ad && (ad->IsBannerVisible || ad->WaitForBannerReady(QorAd::DefaultKey));
        Log.Debug(std::string("Last Banner State Set: ") + QorLog::Bool(_lastBannerState));
        ApplyBannerVisibility(false);
    } else {
        Log.Debug(std::string("Return back to last banner state: ") + QorLog::Bool(_lastBannerState));
        ApplyBannerVisibility(_lastBannerState);
    }
}

void AdController::OnAdsStateChanged() {
    const bool active = AdsActive();
    Log.Debug(std::string("Ads State Changed: ") + QorLog::Bool(active));
    // Acts only when ads go off; turning them back on is not handled by this callback.
    if (!active)
        if (QorAd* ad = Ad()) ad->RemoveAds(true, true, false);
}

void AdController::OnVipStateChanged() {
    const bool vip = QorPlayerData::IsVip();
    Log.Debug(std::string("PlayerVipStateChanged: ") + QorLog::Bool(vip));
    QorAd* ad = Ad();
    if (!ad) return;
    // Losing VIP does not by itself bring ads back: AdsActive is asked again, because the "Ads"
    // record can still be off.
    if (vip)
        ad->RemoveAds(true, true, false);
    else
        ad->EnableAds(AdsActive(), AdsActive(), true);
}

}  // namespace cubeisles
