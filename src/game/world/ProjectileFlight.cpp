#include "game/world/ProjectileFlight.h"

#include <algorithm>

namespace cubeisles {

FlightStep SteerAlong(const Path& path, float travelTime, float time, Vector3 position, float step,
                      Vector3 lastVelocity) {
    const float t = travelTime > 0 ? std::clamp(time / travelTime, 0.0f, 1.0f) : 1.0f;
    // Short of 1: the curve's last point would stop the ball dead on the target.
    if (t >= 0.99f) return {lastVelocity, true};
    return {(SimpleBezier::GetPoint(path, t) - position) / step, false};
}

}  // namespace cubeisles
