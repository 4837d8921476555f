#pragma once
// The projectile's flight law, shared by the projectile itself and by every prediction of its flight
// (the built-in player's aim survey): both must step the ball the same way, float for float.

#include "game/world/LaunchPath.h"
#include "platform/core/Math.h"

namespace cubeisles {

/// One physics step of a launched projectile's steering.
struct FlightStep {
    Vector3 Velocity;       ///< the velocity the ball takes for this step
    bool Straight = false;  ///< past the end of the curve: the ball keeps its last heading for good
};

/// The steering `time` seconds after the launch (the step just taken counted in): the velocity that
/// brings the ball from `position` to the curve's point for that time within one step of `step`
/// seconds, or, from 99 % of `travelTime` on, `lastVelocity` unchanged (the ball flies past the target
/// instead of stopping on it).
FlightStep SteerAlong(const Path& path, float travelTime, float time, Vector3 position, float step,
                      Vector3 lastVelocity);

}  // namespace cubeisles
