#pragma once
// Keeps its object on a smooth curve through authored points (in its parent's frame) at a position
// between 0 (first point) and 1 (last point, or back to the first on a closed curve). The path
// animation tweens that position.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cubeisles {

class SplineFollower : public Component {
    CUBEISLES_COMPONENT(SplineFollower)

public:
    SplineFollower() = default;
    SplineFollower(const SplineFollower&) = default;

    void SetPoints(std::vector<Vector3> points, bool closed);
    const std::vector<Vector3>& Points() const { return _points; }
    bool Closed() const { return _closed; }
    /// Where on the curve the object is, 0..1.
    float Position() const { return _position; }
    /// Moves the object to that place on the curve (clamped to 0..1).
    void SetPosition(float position);
    /// The curve's point at `t` (0..1), in the parent's frame: a Catmull-Rom curve through every point.
    Vector3 Evaluate(float t) const;

private:
    std::vector<Vector3> _points;
    bool _closed = false;
    float _position = 0;
};

}  // namespace cubeisles
