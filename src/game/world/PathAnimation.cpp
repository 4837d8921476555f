/*
 * Turns each authored step into a tween on a SplineFollower, running from the follower's current
 * position to EndValue.x over the step's Duration.
 */
#include "game/world/PathAnimation.h"

#include "game/world/SplineFollower.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Tweens.h"

namespace cubeisles {

SplineFollower* PathAnimation::PathController() const {
    if (SplineFollower* follower = _pathController.Get()) return follower;
    return GetGameObject()->GetComponent<SplineFollower>();
}

void PathAnimation::SetPathController(SplineFollower* follower) {
    _pathController = follower;
}

void PathAnimation::RemapReferences(const ReferenceMap& copies) {
    SequenceAnimation::RemapReferences(copies);
    copies.Remap(_pathController);
}

Tween PathAnimation::MakeStep(const SequenceEntry& entry) {
    // The follower is looked up once per step, so a later SetPathController affects only steps
    // made after it. If it is destroyed mid-tween, the getter yields 0 and the setter does
    // nothing.
    WeakRef<SplineFollower> follower = PathController();
    return Tweens::To([follower]() { return follower ? follower->Position() : 0.0f; },
                      [follower](float value) {
                          if (follower) follower->SetPosition(value);
                      },
                      entry.EndValue.x, entry.Duration);
}

}  // namespace cubeisles
