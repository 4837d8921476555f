#pragma once
// Internal to src/platform/physics: how a trigger and what passes through it are found to overlap. A
// trigger only needs to know whether the two shapes meet, not where and how deep, so for boxes and
// spheres the pair gets an exact overlap test in place of Bullet's contact generation (a cube deep inside
// a large volume would otherwise have its full contact set computed and cached every step). The pair's
// manifold holds one point while they overlap and none once they part, so that the contact tracker sees
// the same start and end notices as before. Pairs without a trigger keep Bullet's own algorithms.

#include <btBulletCollisionCommon.h>

#include <array>
#include <memory>

namespace cubeisles::physics {

/// Installs the overlap test for trigger pairs of boxes and spheres on `dispatcher`; the configuration
/// supplies the algorithms every other pair keeps. Lives as long as the dispatcher. While `enabled` reads
/// false, pairs that meet from then on get the configuration's algorithms too.
class TriggerOverlap {
public:
    TriggerOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                   const bool& enabled);
    ~TriggerOverlap();
    TriggerOverlap(const TriggerOverlap&) = delete;
    TriggerOverlap& operator=(const TriggerOverlap&) = delete;

    /// Whether two box or sphere shapes at their poses overlap (touching counts) once the first is grown
    /// by `grow` metres on every side.
    static bool Overlaps(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                         const btTransform& poseB, btScalar grow = 0);

private:
    class CreateFunc;
    std::array<std::unique_ptr<CreateFunc>, 4> _funcs;
};

}  // namespace cubeisles::physics
