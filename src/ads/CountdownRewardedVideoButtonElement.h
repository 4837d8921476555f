#pragma once
// A countdown rewarded-video button paired with a plain one (the game-over popup's continue): it shows
// the seconds left and a bar of the time left, and it holds "PairedButtonDisabled" while its twin cannot
// be used, so that whenever the plain button is disabled the countdown stands still too. When the time
// runs out it says so (the popup then restarts the level).

#include "ads/RewardedVideoButtonBehaviour.h"

namespace cubeisles {

class CustomRewardedVideoButton;
class RectNode;
class UiText;

/// The parts a countdown button shows its countdown on, and the button it is paired with.
struct CountdownRewardedVideoButtonSettings {
    WeakRef<CustomRewardedVideoButton> _pairedRewardedButton;  ///< disabled while the countdown runs
    WeakRef<UiText> _countdownText;                            ///< the seconds left
    WeakRef<RectNode> _countdownImage;                         ///< the ring that empties
};

class CountdownRewardedVideoButtonElement : public RewardedVideoButtonBehaviour,
                                            public CountdownRewardedVideoButtonSettings {
    CUBEISLES_COMPONENT(CountdownRewardedVideoButtonElement)
public:
    using Settings = CountdownRewardedVideoButtonSettings;
    using SettingsParent = RewardedVideoButtonBehaviour;

    CountdownRewardedVideoButtonElement() = default;

    /// The countdown ran out while the element was enabled.
    Event<> CountdownFinished;

    /// Authoring: the plain twin, the seconds text and the bar whose width follows the time left (its
    /// horizontal scale; put its pivot on the side it shrinks towards).
    void SetPairedButton(CustomRewardedVideoButton* paired);
    void SetCountdownText(UiText* text);
    void SetCountdownImage(RectNode* image);

    float GetCountdownRemainingTime() const { return RemainingTime; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;
    void OnCountDownFinished() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Subscription _pairedToken;
    int _shownSeconds = -1;
};

}  // namespace cubeisles
