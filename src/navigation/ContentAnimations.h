#pragma once
// The scale animations that popups and overlays open and close with (pop in with an overshoot, shrink
// out with a wind-up), on game time, and the short fade that brings a dimmed background in. The view's
// object is the tweens' target, so killing its tweens stops whichever of them runs.

#include <functional>

#include "platform/tween/Tween.h"

namespace cubeisles {

class GameObject;
class RectNode;

struct ContentAnimations {
    /// Scale a popup or overlay starts its pop-in from and ends its shrink at.
    static constexpr float HiddenScale = 0.3f;
    /// Seconds of game time.
    static constexpr float OpenDuration = 0.3f;
    static constexpr float CloseDuration = 0.2f;
    /// Seconds of real time a dimmed background takes to come in.
    static constexpr float BackgroundFadeDuration = 0.2f;

    /// Stops the view's running animation, sets its scale to HiddenScale and tweens it to 1 (OutBack);
    /// `onDone` runs at the end.
    static Tween PopIn(GameObject* view, std::function<void()> onDone);
    /// Stops the view's running animation and tweens its scale to HiddenScale (InBack); `onDone` runs at
    /// the end.
    static Tween ShrinkOut(GameObject* view, std::function<void()> onDone);
    /// Fades a background node from transparent to its full opacity.
    static void FadeInBackground(RectNode* background);
};

}  // namespace cubeisles
