/*
 * Displays a rewarded-video button's countdown as a number and a shrinking image, and ties the
 * button to a paired one. The paired button's state is passed to the base behaviour under its own
 * reason, both on each change and on enabling. Awake makes that subscription and OnDestroy drops
 * it, while Update only redraws from the remaining time that the base class provides.
 */
#include "ads/CountdownRewardedVideoButtonElement.h"

#include <algorithm>
#include <cmath>

#include "ads/CustomRewardedVideoButton.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

// Each reference to another object has to be listed here, or a copied element would go on using
// the original's button, text or image.
void CountdownRewardedVideoButtonElement::RemapReferences(const ReferenceMap& copies) {
    RewardedVideoButtonBehaviour::RemapReferences(copies);
    copies.Remap(_pairedRewardedButton);
    copies.Remap(_countdownText);
    copies.Remap(_countdownImage);
}

// Has to be called before Awake, which subscribes to the button set by then.
void CountdownRewardedVideoButtonElement::SetPairedButton(CustomRewardedVideoButton* paired) {
    _pairedRewardedButton = paired;
}
void CountdownRewardedVideoButtonElement::SetCountdownText(UiText* text) {
    _countdownText = text;
}
void CountdownRewardedVideoButtonElement::SetCountdownImage(RectNode* image) {
    _countdownImage = image;
}

void CountdownRewardedVideoButtonElement::Awake() {
    if (CustomRewardedVideoButton* paired = _pairedRewardedButton.Get())
        _pairedToken = paired->OnEnabledStatusChanged.Subscribe(
            [this](bool enabled) { ToggleCollectWithAdContainer(enabled, PairedButtonDisabledReason); });
    RewardedVideoButtonBehaviour::Awake();
}

void CountdownRewardedVideoButtonElement::OnDestroy() {
    // The subscribed lambda captures this object, so the subscription must end before the object
    // does.
    _pairedToken.Reset();
    RewardedVideoButtonBehaviour::OnDestroy();
}

void CountdownRewardedVideoButtonElement::OnEnable() {
    RewardedVideoButtonBehaviour::OnEnable();
    // Enabling clears every reason, the twin's too; take its state again, or a countdown enabled beside
    // a twin that is still disabled would run until the twin next changes.
    if (CustomRewardedVideoButton* paired = _pairedRewardedButton.Get())
        ToggleCollectWithAdContainer(paired->IsClickable(), PairedButtonDisabledReason);
}

void CountdownRewardedVideoButtonElement::Update() {
    // Rounding up keeps 0 for the very end: 2.1 seconds left shows 3, 0.4 shows 1, and a negative
    // remainder shows 0.
    const int seconds = std::max(0, static_cast<int>(std::ceil(RemainingTime)));
    // The text is set only when the whole second changes, not on every frame.
    if (UiText* text = _countdownText.Get(); text && seconds != _shownSeconds) {
        _shownSeconds = seconds;
        text->SetText(std::to_string(seconds));
    }
    if (RectNode* image = _countdownImage.Get()) {
        const Vector2 scale = image->Scale();
        // Only the width follows the time, with the height scale kept; a quarter remaining gives
        // an x scale of 0.25.
        image->SetScale({std::clamp(RemainingPercentage(), 0.0f, 1.0f), scale.y});
    }
}

void CountdownRewardedVideoButtonElement::OnCountDownFinished() {
    // A finish that arrives while the element is inactive or disabled is dropped, so neither the
    // base handling nor the event runs.
    if (!IsActiveAndEnabled()) return;
    RewardedVideoButtonBehaviour::OnCountDownFinished();
    CountdownFinished.Raise();
}

}  // namespace cubeisles
