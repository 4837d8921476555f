/*
 * Runs an endless rotation tween while enabled and leaves the object upright afterwards.
 */
#include "game/screens/ShakeAnimationBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TransformTweens.h"

namespace cubeisles {

void ShakeAnimationBehaviour::OnEnable() {
    _sequence.Kill();
    Tween swing = TransformTweens::LocalRotate(GetGameObject(), Vector3{0, 0, kAngle}, kStepDuration)
                      .SetLoops(kSwings, LoopType::Yoyo)
                      .SetDelay(kDelay);
    _sequence = Sequence::Create();
    // Three swings go 0, 10, 0, 10 degrees and end tilted, so the outer yoyo plays them back
    // instead of jumping to 0.
    _sequence.Append(swing).SetLoops(-1, LoopType::Yoyo);
}

void ShakeAnimationBehaviour::OnDisable() {
    _sequence.Kill();
    GetGameObject()->SetLocalRotation(Quaternion::Identity());
}

}  // namespace cubeisles
