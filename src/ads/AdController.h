#pragma once
// The game's door to advertising: screens and game events ask it, never the ad manager, to start an ad.
// It decides whether an interstitial may show now (a cooldown between interstitials and a longer
// postponement in the player's first session, both remote-tunable, counted from a moment kept in the
// preference store so that restarts do not reset them), lets the rate-us prompt take an occasional
// interstitial's place, keeps the banner out of a cross-promotion's way and brings it back afterwards,
// and switches formats off and on when the player's ad-free state changes.
//
// A scene component beside the ad manager, reached through Instance().

#include <functional>
#include <memory>
#include <string>

#include "ads/AdFormat.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/io/DateTime.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorAd;
class RemoteInt;
class IRateUsPrompt;
class ICrossPromotionVisibility;

/// What an ad controller is given when it is authored; a copy takes this (its ad manager pointed at the
/// copy's own when that lies in the copied tree) and starts with none of the run-time state.
struct AdControllerSettings {
    QorLog Log{"AdController", DebugLevels::Debug};  ///< component "AdController", level Debug
    WeakRef<QorAd> _qorAd;  ///< the ad manager; taken from the same object when none is set
};

class AdController : public Component, public AdControllerSettings {
    CUBEISLES_COMPONENT(AdController)
public:
    using Settings = AdControllerSettings;

    /// Preference-store key of the moment before which no interstitial shows.
    static constexpr const char* kNextInterstitialKey = "NextTimeInterstitialWillBeWatched";
    /// Remote keys and local defaults (seconds) of the cooldown and the first-session postponement.
    static constexpr const char* kCooldownKey = "interstitialCooldown";
    static constexpr int kDefaultCooldown = 20;
    static constexpr const char* kFirstSessionKey = "postponeInterstitialsOnFirstSession";
    static constexpr int kDefaultFirstSessionPostponement = 120;

    AdController();
    ~AdController() override;

    /// The controller; none before one has come alive or after it is gone.
    static AdController* Instance();

    /// Raised when an interstitial request is refused (cooldown or rate-us).
    static inline Event<> InterstitialCantBeWatched;

    /// "OnCooldown", "RateUs", "AdFailed" or "AdStarted": how the last interstitial request went.
    const std::string& LastStartInterstitialResult() const { return _lastStartInterstitialResult; }
    /// Authoring: the ad manager; taken from the same object when none is set.
    void SetAdManager(QorAd* qorAd) { _qorAd = qorAd; }

    /// Requests an ad; `reason` names a rewarded video's source. False when an interstitial is refused.
    bool StartAd(AdFormat format, const std::string& reason);
    /// Shows (when connected) or hides the banner; while a cross-promotion is visible a wish to show it
    /// is kept for when the promotion goes.
    void ToggleBannerVisibility(bool toggle);
    /// Counts a watched interstitial and restarts the cooldown from now.
    void InterstitialWatched();
    /// The persisted moment (UTC); now when none is stored or it cannot be read.
    static DateTime NextTimeInterstitialWillBeWatched();
    static void SetNextTimeInterstitialWillBeWatched(DateTime moment);

    /// Current cooldown and first-session postponement in seconds (the remote values once they came).
    int InterstitialCooldown() const;
    int InterstitialCooldownForFirstSession() const;

    // --- seams of the modules that come with later parts of the game ---
    /// The rate-us prompt; none: no interstitial is ever replaced by it.
    static void SetRateUsPrompt(IRateUsPrompt* prompt);
    static IRateUsPrompt* RateUsPrompt();
    /// The cross-promotion's visibility; none: no cross-promotion is ever on screen. Read at start.
    static void SetCrossPromotion(ICrossPromotionVisibility* crossPromotion);
    /// The clock the pacing reads (UTC now); none: the system clock.
    static void SetClock(std::function<DateTime()> clock);
    static DateTime UtcNow();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    QorAd* Ad() const;
    bool IsCrossPromotionVisible() const;
    /// Shows or hides the banner now, whatever covers it.
    void ApplyBannerVisibility(bool toggle);
    void OnCrossPromotionVisibilityChanged(bool visible);
    /// Keeps the banner hidden under a promotion that is already up, remembering it when it was shown,
    /// pending, remembered before or `wanted` now.
    void HoldBannerBack(bool wanted);
    void OnAdsStateChanged();
    void OnVipStateChanged();
    /// Runs `action` now when the stats store is ready, else once it is.
    void WhenStatsReady(std::function<void()> action);
    void SubscribeToRecords();
    void Unsubscribe();

    std::string _lastStartInterstitialResult;
    std::unique_ptr<RemoteInt> _interstitialCooldown;
    std::unique_ptr<RemoteInt> _interstitialCooldownForFirstSession;
    bool _lastBannerState = false;
    ICrossPromotionVisibility* _crossPromotion = nullptr;
    Subscription _vipToken, _adsToken, _crossPromotionToken, _requestResultToken, _interstitialFinishedToken;
};

}  // namespace cubeisles
