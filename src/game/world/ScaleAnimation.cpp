/*
 * Supplies one local-scale tween for each authored step, leaving easing, delays and loops to the
 * base class.
 */
#include "game/world/ScaleAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"

namespace cubeisles {

Tween ScaleAnimation::MakeStep(const SequenceEntry& entry) {
    return TransformTweens::LocalScale(GetGameObject(), entry.EndValue, entry.Duration)
        .SetRelative(entry.IsRelative);
}

}  // namespace cubeisles
