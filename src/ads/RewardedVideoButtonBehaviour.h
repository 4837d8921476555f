#pragma once
// Every watch-a-video-for-a-reward button of the game. It starts the rewarded video through the ad
// controller, keeps its button disabled for as long as any of a set of named reasons holds (no video to
// watch, a video or an interstitial on screen, an overlay open, the application unfocused or paused, a
// countdown run out, ...), optionally counts down while it is enabled and pauses while it is not, and
// tells its screen the outcome, one physics step after the video ends.
//
// Two locks carry the state: the enable lock (the button can be pressed exactly when no reason holds
// it) and the activity lock (whether its container shows). Enabling the component clears both and
// restarts the countdown; disabling it stops the countdown and holds "Active".

#include <functional>
#include <string>
#include <vector>

#include "ads/AdFormat.h"
#include "ads/RewardedVideoResult.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "runtime/Locker.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class GameObject;
class IAdOverlays;

/// What a rewarded-video button is given when it is authored, with its defaults. A copy takes this (its
/// objects pointed at the copy's own where they lie in the copied tree) and starts with no locks held, no
/// handler and no subscribers.
struct RewardedVideoButtonSettings {
    bool _countdownEnabled = false;  ///< a countdown runs before the button can be pressed
    std::string _remoteKey;          ///< remote value of the countdown's seconds
    float _defaultValue = 0;         ///< the countdown's seconds when the remote value is missing
    std::vector<WeakRef<GameObject>> _blackenImages;                 ///< greyed while the button is disabled
    bool _shouldRateUsBlockCountdown = false;                        ///< a rate-us prompt holds the countdown
    std::string _rewardedVideoSource;                                ///< reported as the video's source
    WeakRef<GameObject> _noInternetIcon;                             ///< shown while offline
    WeakRef<GameObject> _container;                                  ///< switched with the button's activity
    bool _isReusable = false;                                        ///< stays usable after a finished video
    QorLog Log{"RewardedVideoButtonBehaviour", DebugLevels::Debug};  ///< level Debug
};

class RewardedVideoButtonBehaviour : public Component, public RewardedVideoButtonSettings {
    CUBEISLES_COMPONENT(RewardedVideoButtonBehaviour)
public:
    using Settings = RewardedVideoButtonSettings;

    // The reasons that hold the enable lock (their texts are the lock keys).
    static constexpr const char* ActiveReason = "Active";
    static constexpr const char* RewardedWatchableStateReason = "RewardedWatchableState";
    static constexpr const char* WatchingRewardedVideoReason = "WatchingRewardedVideo";
    static constexpr const char* WatchingInterstitialReason = "WatchingInterstitial";
    static constexpr const char* OverlayOpenReason = "OverlayOpen";
    static constexpr const char* FocusStateReason = "FocusState";
    static constexpr const char* PauseStateReason = "PauseState";
    static constexpr const char* CountdownReason = "Countdown";
    static constexpr const char* PairedButtonDisabledReason = "PairedButtonDisabled";
    static constexpr const char* LiveTuneRunningReason = "LiveTuneRunning";

    RewardedVideoButtonBehaviour() = default;

    // --- authoring ---
    /// A timer button of `defaultValue` seconds, or of the remote float `remoteKey` when one is given.
    void SetCountdown(bool enabled, std::string remoteKey = {}, float defaultValue = 0);
    /// Objects shown while the button is disabled.
    void SetBlackenImages(std::vector<GameObject*> images);
    /// The countdown does not run while the next interstitial slot belongs to the rate-us prompt.
    void SetShouldRateUsBlockCountdown(bool block) { _shouldRateUsBlockCountdown = block; }
    /// The source passed with the video request (analytics reports it).
    void SetRewardedVideoSource(std::string source) { _rewardedVideoSource = std::move(source); }
    /// Shown while the button is disabled and there is no connection.
    void SetNoInternetIcon(GameObject* icon);
    /// Shown and hidden by the activity lock.
    void SetContainer(GameObject* container);
    /// The button re-arms after a watched video.
    void SetReusable(bool reusable) { _isReusable = reusable; }

    // --- run time ---
    /// The outcome, one physics step after the video ends.
    Event<RewardedVideoResult> VideoFinished;
    /// The button's enabled state changed.
    Event<bool> StateChanged;
    /// The activity lock changed (only with a container).
    Event<bool> ActiveChanged;
    /// What a click does; returns whether the button stays enabled. Starts the rewarded video unless
    /// replaced.
    std::function<bool()> OnClickHandler;
    /// Countdown seconds left.
    float RemainingTime = 0;
    /// True while the button is disabled; the countdown does not advance.
    bool IsPaused = false;
    /// The countdown is suppressed for this enabling (the next interstitial slot is the rate-us prompt's).
    bool InRateUsState = false;
    /// Component "RewardedVideoButtonBehaviour", level Debug.

    /// Share of the countdown left (timer buttons), -1 with an error otherwise.
    float RemainingPercentage() const;
    bool CountDownEnabled() const { return _countdownEnabled; }
    /// The button component on the same object, looked up once.
    Button* TargetButton() const;
    /// The button component is enabled (interactable).
    bool IsClickable() const;
    /// The scheduler key of the countdown routine.
    const std::string& CountDownKey() const { return _countDownKey; }
    const Locker& EnableLock() const { return _lockerEnable; }
    const Locker& ActiveLock() const { return _lockerActive; }

    /// Releases `reason` on the enable lock when `isActive`, holds it otherwise; then the no-internet
    /// icon shows exactly while the button is disabled and there is no connection.
    virtual void ToggleCollectWithAdContainer(bool isActive, const std::string& reason);
    /// The same on the activity lock.
    virtual void SetActive(bool isActive, const std::string& reason);
    /// Bound to the button's click.
    void OnClicked();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void RemapReferences(const ReferenceMap& copies) override;

    virtual void InternalActive(bool active);
    virtual void InternalEnable(bool enabled);
    virtual void OnCountDownFinished();
    virtual Routine CountDown();

    /// Starts the rewarded video and keeps the button disabled until its outcome.
    bool DefaultClickHandler();

    float _initialTime = 0;
    std::string _countDownKey;
    Locker _lockerEnable;
    Locker _lockerActive;

private:
    void ListenToWatchability();
    void StopListeningToWatchability();
    void OnVideoOutcome(AdFormat format, AdUserResult result);
    void Report(RewardedVideoResult result);
    void OnOverlayOpened();

    mutable WeakRef<Button> _button;
    mutable bool _buttonLookedUp = false;
    Subscription _clickToken, _liveTuneToken, _watchableToken, _outcomeToken;
    Subscription _adStartedToken, _adFinishedToken, _overlayOpenedToken, _overlayClosedToken;
    IAdOverlays* _overlays = nullptr;  ///< where the overlay tokens were taken
    bool _inClick = false;
    bool _outcomeDuringClick = false;
};

}  // namespace cubeisles
