/*
 * Turns many independent conditions into one button state. Watchability, clicks, interstitials,
 * overlays, focus, pause and the end of the countdown each hold or release a named reason through
 * ToggleCollectWithAdContainer. The enable lock's change event then reaches InternalEnable, which
 * updates the button, its images and the IsPaused flag that CountDown reads. A click runs
 * OnClickHandler; the default one requests a video and waits for QorAd::AdFinished, whose result
 * passes through OnVideoOutcome and Report to VideoFinished. Awake must run before OnEnable,
 * because it connects the locks to their handlers and creates the countdown's key.
 */
#include "ads/RewardedVideoButtonBehaviour.h"

#include <cmath>

#include "ads/AdController.h"
#include "ads/IAdOverlays.h"
#include "ads/IRateUsPrompt.h"
#include "ads/LiveTuneCompletion.h"
#include "ads/QorAd.h"
#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmValueText.h"
#include "gamemaster/QorRemoteSettingsProvider.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {
namespace {

// Numbers start at 1, so the first button gets the key "rewardedCountdown1". Distinct keys let one
// button stop its countdown without touching another's.
int NextButtonNumber() {
    static int next = 0;
    return ++next;
}

bool IsWatchable() {
    QorAd* ad = QorAd::Instance();
    return ad && ad->IsRewardedVideoWatchable(QorAd::DefaultKey);
}

}  // namespace

void RewardedVideoButtonBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_blackenImages);
    copies.Remap(_noInternetIcon);
    copies.Remap(_container);
}

// The key and the seconds are read in OnEnable, so a change made while the button is enabled
// counts from the next enabling.
void RewardedVideoButtonBehaviour::SetCountdown(bool enabled, std::string remoteKey, float defaultValue) {
    _countdownEnabled = enabled;
    _remoteKey = std::move(remoteKey);
    _defaultValue = defaultValue;
}

void RewardedVideoButtonBehaviour::SetBlackenImages(std::vector<GameObject*> images) {
    _blackenImages.clear();
    for (GameObject* image : images) _blackenImages.emplace_back(image);
}

void RewardedVideoButtonBehaviour::SetNoInternetIcon(GameObject* icon) {
    _noInternetIcon = icon;
}
void RewardedVideoButtonBehaviour::SetContainer(GameObject* container) {
    _container = container;
}

Button* RewardedVideoButtonBehaviour::TargetButton() const {
    // A failed lookup is remembered too: a Button added to the object after the first call is not
    // found.
    if (!_buttonLookedUp) {
        _buttonLookedUp = true;
        _button = GetGameObject() ? GetGameObject()->GetComponent<Button>() : nullptr;
    }
    return _button.Get();
}

bool RewardedVideoButtonBehaviour::IsClickable() const {
    Button* button = TargetButton();
    return button && button->Interactable();
}

float RewardedVideoButtonBehaviour::RemainingPercentage() const {
    if (!_countdownEnabled) {
        Log.Error("RewardedVideoButton type is NOT timer!");
        return -1;
    }
    if (_initialTime <= 0) {
        Log.Error("Initial Time is NOT set properly!");
        return -1;
    }
    // With 10 seconds at the start and 4 left this gives 0.4. CountDown does not clamp its last
    // subtraction, so the share can end slightly below 0.
    return RemainingTime / _initialTime;
}

// --- creation and destruction ---

void RewardedVideoButtonBehaviour::Awake() {
    _countDownKey = "rewardedCountdown" + std::to_string(NextButtonNumber());
    // A handler installed before Awake is kept.
    if (!OnClickHandler) OnClickHandler = [this] { return DefaultClickHandler(); };
    _lockerEnable.LockStatusChanged.SubscribeForever([this](bool locked) { InternalEnable(!locked); });
    _lockerActive.LockStatusChanged.SubscribeForever([this](bool locked) { InternalActive(!locked); });
    _liveTuneToken = LiveTuneCompletion::TuningCompleted.Subscribe([this] {
        _lockerEnable.Lock(false, LiveTuneRunningReason);
        _lockerActive.Lock(false, LiveTuneRunningReason);
    });
    if (Button* button = TargetButton()) _clickToken = button->OnClick.Subscribe([this] { OnClicked(); });
}

void RewardedVideoButtonBehaviour::OnDestroy() {
    _liveTuneToken.Reset();
    _clickToken.Reset();
    _outcomeToken.Reset();
    // The lock handlers were subscribed without tokens and capture this object, so they are
    // removed by clearing the events.
    _lockerEnable.LockStatusChanged.Clear();
    _lockerActive.LockStatusChanged.Clear();
}

// --- enabling and disabling ---

void RewardedVideoButtonBehaviour::OnEnable() {
    Log.Error(std::string("ShouldRateUsBlockCountdown : ") + QorLog::Bool(_shouldRateUsBlockCountdown));
    IRateUsPrompt* rateUs = AdController::RateUsPrompt();
    // The countdown is held back only when the interstitial count equals the prompt's count
    // exactly: with a prompt at 5, a total of 5 holds it and 4 or 6 does not. VIP players and
    // uninitialized stats never hold it.
    InRateUsState = _shouldRateUsBlockCountdown && rateUs && PlayerStats::IsInitialized() &&
                    !QorPlayerData::IsVip() &&
                    QorPlayerData::TotalInterstitialCount() == rateUs->RateUsTotalPlayCount();
    // Both values start equal, so each enabling begins with the full time and a share of 1.
    _initialTime = RemainingTime =
        _remoteKey.empty() ? _defaultValue : QorGm::RemoteSettings().GetFloat(_remoteKey, _defaultValue);
    if (!InRateUsState && _countdownEnabled)
        CoroutineController::StartCoroutine(CountDown(), _countDownKey, false);

    ListenToWatchability();
    if (_countdownEnabled) {
        if ((_overlays = AdOverlays::Current()))
            _overlayOpenedToken =
                _overlays->OverlayOpened().Subscribe([this](const std::string&) { OnOverlayOpened(); });
        _adStartedToken = QorAd::AdStarted.Subscribe([this](AdFormat format, const std::string&) {
            if (format == AdFormat::Interstitial)
                ToggleCollectWithAdContainer(false, WatchingInterstitialReason);
        });
        _adFinishedToken =
            QorAd::AdFinished.Subscribe([this](AdFormat format, const std::string&, AdUserResult) {
                if (format == AdFormat::Interstitial)
                    ToggleCollectWithAdContainer(true, WatchingInterstitialReason);
            });
    }

    // The clearing has to come before the two calls below, or it would wipe the watchability
    // reason they set. Watchability is read directly here because its event only tells of later
    // changes.
    _lockerEnable.Clear();
    _lockerActive.Clear();
    ToggleCollectWithAdContainer(IsWatchable(), RewardedWatchableStateReason);
    ToggleCollectWithAdContainer(true, ActiveReason);
}

// The outcome subscription is left alone here, so a video that ends while the button is disabled
// still reaches OnVideoOutcome. That is why OnVideoOutcome checks IsActiveAndEnabled before
// listening to watchability again.
void RewardedVideoButtonBehaviour::OnDisable() {
    if (_countdownEnabled) {
        if (_overlays) {
            _overlayOpenedToken.Reset();
            _overlayClosedToken.Reset();
            _overlays = nullptr;
        }
        _adStartedToken.Reset();
        _adFinishedToken.Reset();
    }
    StopListeningToWatchability();
    if (CoroutineController::IsCoroutineRunning(_countDownKey))
        CoroutineController::StopCoroutine(_countDownKey);
    ToggleCollectWithAdContainer(false, ActiveReason);
}

// --- locks ---

void RewardedVideoButtonBehaviour::ToggleCollectWithAdContainer(bool isActive, const std::string& reason) {
    _lockerEnable.Lock(!isActive, reason);
    // Evaluated after the lock call so that IsClickable sees the state InternalEnable has just
    // set. Without a Button component IsClickable is false, and the icon then depends on the
    // connection alone.
    if (GameObject* icon = _noInternetIcon.Get())
        icon->SetActive(!IsClickable() && !InternetConnectionController::HasConnection());
}

void RewardedVideoButtonBehaviour::SetActive(bool isActive, const std::string& reason) {
    _lockerActive.Lock(!isActive, reason);
}

void RewardedVideoButtonBehaviour::InternalEnable(bool enabled) {
    IsPaused = !enabled;
    Log.Debug(std::string("Paused: ") + QorLog::Bool(IsPaused));
    if (Button* button = TargetButton()) button->SetInteractable(enabled);
    for (auto& image : _blackenImages)
        if (GameObject* o = image.Get()) o->SetActive(!enabled);
    if (GameObject* icon = _noInternetIcon.Get())
        icon->SetActive(!InternetConnectionController::HasConnection());
    StateChanged.Raise(enabled);
}

void RewardedVideoButtonBehaviour::InternalActive(bool active) {
    GameObject* container = _container.Get();
    if (!container) return;
    // Subscribers are told before the container switches, so during the event it still has its
    // previous state.
    ActiveChanged.Raise(active);
    container->SetActive(active);
}

// --- countdown ---

Routine RewardedVideoButtonBehaviour::CountDown() {
    Log.Debug("Countdown started with time: " + QorGmValueText::FloatText(_initialTime));
    for (;;) {
        // Tested before the pause check, so time that has run out finishes the countdown even
        // while paused. With 0.01 s left and a 0.02 s frame the value drops to -0.01, and the
        // finish follows on the next step. A starting time of 0 finishes on the first step.
        if (RemainingTime <= 0) {
            Log.Debug("Countdown Finished");
            OnCountDownFinished();
            co_return;
        }
        if (!IsPaused) RemainingTime -= Time::DeltaTime();
        const Wait frame = Wait::NextFrame();
        co_yield frame;
    }
}

void RewardedVideoButtonBehaviour::OnCountDownFinished() {
    // Nothing in this class releases this reason by name, so the button stays disabled until
    // OnEnable clears the lock.
    ToggleCollectWithAdContainer(false, CountdownReason);
    StopListeningToWatchability();
}

// --- watchability ---

void RewardedVideoButtonBehaviour::ListenToWatchability() {
    // OnEnable and OnVideoOutcome both call this, possibly with the subscription still alive; it
    // is then kept as it is.
    if (_watchableToken) return;
    _watchableToken =
        QorAd::RewardedVideoWatchableStateChanged.Subscribe([this](const std::string&, bool watchable) {
            Log.Debug(std::string("IsWatchable: ") + QorLog::Bool(watchable));
            ToggleCollectWithAdContainer(watchable, RewardedWatchableStateReason);
        });
}

void RewardedVideoButtonBehaviour::StopListeningToWatchability() {
    _watchableToken.Reset();
}

// --- clicks and outcomes ---

void RewardedVideoButtonBehaviour::OnClicked() {
    // A video shown now must not re-enable a reusable button through watchability.
    if (_isReusable) StopListeningToWatchability();
    // These flags reveal an outcome that arrives before the handler returns, as happens when there
    // is no AdController.
    _inClick = true;
    _outcomeDuringClick = false;
    // A replacement handler that returns false leaves WatchingRewardedVideo held. Only
    // DefaultClickHandler subscribes to the outcome that releases it, so such a handler needs its
    // own release.
    const bool staysEnabled = OnClickHandler ? OnClickHandler() : true;
    _inClick = false;
    // An outcome inside the click (no video at all) has already set the locks; holding
    // "WatchingRewardedVideo" now would leave the button disabled with nothing left to release it.
    if (_outcomeDuringClick) return;
    ToggleCollectWithAdContainer(staysEnabled, WatchingRewardedVideoReason);
}

bool RewardedVideoButtonBehaviour::DefaultClickHandler() {
    _outcomeToken.Reset();
    // Subscribed before StartAd so that an outcome raised during that call is not missed.
    _outcomeToken = QorAd::AdFinished.Subscribe(
        [this](AdFormat format, const std::string&, AdUserResult result) { OnVideoOutcome(format, result); });
    if (AdController* controller = AdController::Instance()) {
        controller->StartAd(AdFormat::RewardedVideo, _rewardedVideoSource);
    } else {
        Log.Error("AdController is NOT found!");
        OnVideoOutcome(AdFormat::RewardedVideo, AdUserResult::NotAvailable);
    }
    return false;
}

void RewardedVideoButtonBehaviour::OnVideoOutcome(AdFormat format, AdUserResult result) {
    // AdFinished also reports other formats; those leave the subscription waiting for the rewarded
    // video.
    if (format != AdFormat::RewardedVideo) return;
    _outcomeToken.Reset();
    if (_inClick) _outcomeDuringClick = true;
    Log.Debug(std::string("Rewarded Video Result: ") + ToString(result));
    if (result == AdUserResult::Watched) {
        // A button that is not reusable keeps WatchingRewardedVideo held after a watched video, so
        // it cannot be pressed again until the next enabling.
        if (_isReusable) {
            if (IsActiveAndEnabled()) ListenToWatchability();
            ToggleCollectWithAdContainer(true, WatchingRewardedVideoReason);
        }
        Report(RewardedVideoResult::Watched);
        return;
    }
    if (IsActiveAndEnabled()) ListenToWatchability();
    ToggleCollectWithAdContainer(true, WatchingRewardedVideoReason);
    // A reusable button stopped listening at the click, so its watchability may have changed
    // unnoticed and is read afresh.
    ToggleCollectWithAdContainer(IsWatchable(), RewardedWatchableStateReason);
    // Any result other than Watched or Aborted, NotAvailable for example, is reported as Failed.
    Report(result == AdUserResult::Aborted ? RewardedVideoResult::Aborted : RewardedVideoResult::Failed);
}

void RewardedVideoButtonBehaviour::Report(RewardedVideoResult result) {
    Log.Debug(std::string("Video Finished with result: ") + ToString(result));
    // The button may be destroyed before the delayed call runs; the weak reference then drops the
    // result.
    WeakRef<RewardedVideoButtonBehaviour> self(this);
    CoroutineController::DoAfterFixedUpdate([self, result] {
        if (RewardedVideoButtonBehaviour* button = self.Get()) button->VideoFinished.Raise(result);
    });
}

// --- other listeners ---

void RewardedVideoButtonBehaviour::OnOverlayOpened() {
    ToggleCollectWithAdContainer(false, OverlayOpenReason);
    // If a close subscription is already waiting, another opening overlay does not add a second
    // one.
    if (_overlayClosedToken || !_overlays) return;
    _overlayClosedToken = _overlays->OverlayClosed().Subscribe([this](const std::string&) {
        if (_overlays) _overlayClosedToken.Reset();
        _overlayClosedToken = {};
        ToggleCollectWithAdContainer(true, OverlayOpenReason);
    });
}

void RewardedVideoButtonBehaviour::OnApplicationFocus(bool focused) {
    if (!_countdownEnabled) return;
    Log.Debug(std::string("Focus changed. Activate rewardedButton: ") +
              QorLog::Bool(focused && IsWatchable()));
    // Focus and pause hold separate reasons, so regaining focus does not enable a button that is
    // still held by the pause. Holding either one also stops the countdown, through IsPaused.
    ToggleCollectWithAdContainer(focused, FocusStateReason);
}

void RewardedVideoButtonBehaviour::OnApplicationPause(bool paused) {
    if (!_countdownEnabled) return;
    ToggleCollectWithAdContainer(!paused, PauseStateReason);
}

}  // namespace cubeisles
