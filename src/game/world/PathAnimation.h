#pragma once
// Moves its object along a curve through authored steps: each step tweens the follower's position on
// its curve to a value between 0 and 1.

#include "game/world/SequenceAnimation.h"
#include "platform/core/Object.h"

namespace cubeisles {

class SplineFollower;

/// The follower a path animation drives; none: the one on its own object.
struct PathAnimationSettings {
    WeakRef<SplineFollower> _pathController;
};

/// Its authored values are its script and its PathAnimationSettings; a copy drives the copy's follower.
class PathAnimation : public SequenceAnimation, public PathAnimationSettings {
    CUBEISLES_COMPONENT(PathAnimation)

public:
    using Settings = PathAnimationSettings;
    using SettingsParent = SequenceAnimation;

    PathAnimation() = default;

    /// The follower the steps drive; the one on this object when none is set.
    SplineFollower* PathController() const;
    void SetPathController(SplineFollower* follower);

protected:
    Tween MakeStep(const SequenceEntry& entry) override;
    void RemapReferences(const ReferenceMap& copies) override;
};

}  // namespace cubeisles
