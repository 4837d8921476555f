/*
 * Maps a position from 0 to 1 onto the curve and writes the point to the object's local position.
 * Both setters end in that write, so new points move the object at once to its old position on the
 * new curve.
 */
#include "game/world/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace cubeisles {

void SplineFollower::SetPoints(std::vector<Vector3> points, bool closed) {
    _points = std::move(points);
    _closed = closed;
    SetPosition(_position);
}

void SplineFollower::SetPosition(float position) {
    _position = std::clamp(position, 0.0f, 1.0f);
    if (!_points.empty()) GetGameObject()->SetLocalPosition(Evaluate(_position));
}

Vector3 SplineFollower::Evaluate(float t) const {
    const int n = static_cast<int>(_points.size());
    if (n == 0) return Vector3::Zero();
    if (n == 1) return _points[0];
    const int segments = _closed ? n : n - 1;
    const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    // At t = 1 the cap keeps the last segment with u = 1. Four open points make 3 segments, so t =
    // 0.5 gives scaled 1.5, segment 1 and u 0.5.
    const int segment = std::min(static_cast<int>(std::floor(scaled)), segments - 1);
    const float u = scaled - static_cast<float>(segment);
    // Neighbours beyond the ends wrap round on a closed curve and repeat the end point on an open
    // one.
    auto at = [&](int i) {
        if (_closed) return _points[static_cast<std::size_t>(((i % n) + n) % n)];
        return _points[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    const Vector3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

}  // namespace cubeisles
