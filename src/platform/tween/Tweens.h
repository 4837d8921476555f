#pragma once
// Making tweens. A tween animates one property, reached through a getter and a setter, from the value
// it has when the tween starts to an end value over a duration; see Tween.h for the options and
// TransformTweens.h for the usual scene-object properties.
//
//     Tweens::To([&] { return _alpha; }, [&](float a) { _alpha = a; }, 0.0f, 0.3f)
//         .SetEase(Ease::InBack).SetRealTime().OnComplete([&] { Hide(); });

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace cubeisles {

class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);
    /// Turns along the shortest way to `endValue`; relative: by `endValue` after the start rotation.
    static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                    Quaternion endValue, float duration);
    /// Turns through Euler angles (degrees), so that (0, 360, 0) relative is one full turn about up.
    static Tween Rotate(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                        Vector3 endEulerAngles, float duration);
    /// A value with no property behind it: `setter` receives each value from `from` to `to`.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    /// Shakes a position (or any Vector3) around its start and returns to it: `vibrato` shakes per
    /// second, each at most `strength` per axis; `randomness` (0..180) frees the direction of each shake
    /// from plain back and forth. The pattern is fixed by a seed, so a run repeats exactly. Linear ease.
    static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                       Vector3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
    /// Shakes a rotation around its start by Euler offsets of at most `strength` degrees per axis.
    static Tween ShakeRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                               float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                               bool fadeOut = true);

    /// TweenManager::KillTweensOf.
    static int KillTweensOf(const void* target, bool complete = false);
    /// Whether a live tween or sequence has that target.
    static bool IsTweening(const void* target);
};

}  // namespace cubeisles
