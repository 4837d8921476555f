#pragma once
// Tweens of a scene object's transform: the object is the tween's target (so KillTweensOf(object)
// stops them) and is held weakly, so a tween outliving its object writes nothing.

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace cubeisles {

class GameObject;

class TransformTweens {
public:
    static Tween LocalMove(GameObject* object, Vector3 end, float duration);
    static Tween LocalMoveX(GameObject* object, float end, float duration);
    static Tween LocalMoveY(GameObject* object, float end, float duration);
    static Tween LocalMoveZ(GameObject* object, float end, float duration);
    /// World position.
    static Tween Move(GameObject* object, Vector3 end, float duration);
    static Tween LocalScale(GameObject* object, Vector3 end, float duration);
    /// The same scale on all three axes.
    static Tween LocalScale(GameObject* object, float end, float duration);
    static Tween LocalScaleZ(GameObject* object, float end, float duration);
    /// Local rotation through Euler angles in degrees (see Tweens::Rotate).
    static Tween LocalRotate(GameObject* object, Vector3 endEulerAngles, float duration);
    /// Turns the local rotation towards `end` along the shortest way.
    static Tween LocalRotate(GameObject* object, Quaternion end, float duration);
    /// Shakes the local rotation (see Tweens::Shake).
    static Tween ShakeLocalRotation(GameObject* object, float duration, Vector3 strength, int vibrato = 10,
                                    float randomness = 90, bool fadeOut = true);
    /// Shakes the local position.
    static Tween ShakeLocalPosition(GameObject* object, float duration, Vector3 strength, int vibrato = 10,
                                    float randomness = 90, bool fadeOut = true);
};

}  // namespace cubeisles
