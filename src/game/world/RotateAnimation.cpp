/*
 * Supplies one local-rotation tween for each authored step; the base class adds easing and places
 * the delays.
 */
#include "game/world/RotateAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"

namespace cubeisles {

Tween RotateAnimation::MakeStep(const SequenceEntry& entry) {
    return TransformTweens::LocalRotate(GetGameObject(), Quaternion::Euler(entry.EndValue), entry.Duration)
        .SetRelative(entry.IsRelative);
}

}  // namespace cubeisles
