#pragma once
// Moves its object along a curve through authored steps: each step tweens the follower's position on
// its curve to a value between 0 and 1.

#include "game/world/SequenceAnimation.h"
#include "platform/core/Object.h"

namespace cubeisles {

class SplineFollower;

class PathAnimation : public SequenceAnimation {
    CUBEISLES_COMPONENT(PathAnimation)

public:
    PathAnimation() = default;
    PathAnimation(const PathAnimation&) = default;

    /// The follower the steps drive; the one on this object when none is set.
    SplineFollower* PathController() const;
    void SetPathController(SplineFollower* follower);

protected:
    Tween MakeStep(const SequenceEntry& entry) override;

private:
    WeakRef<SplineFollower> _pathController;
};

}  // namespace cubeisles
