#pragma once
// An axis-aligned box in world space: what a collider occupies, as game code asks for it (the size of an
// island along Z, the point of a cube nearest to a projectile).

#include <algorithm>

#include "platform/core/Math.h"

namespace cubeisles {

struct Bounds {
    Vector3 Center;   ///< middle of the box
    Vector3 Extents;  ///< half the size along each axis, never negative

    Vector3 Min() const { return Center - Extents; }
    Vector3 Max() const { return Center + Extents; }
    Vector3 Size() const { return Extents * 2.0f; }

    /// The point of the box nearest to `point` (the point itself when it lies inside).
    Vector3 ClosestPoint(Vector3 point) const {
        Vector3 lo = Min(), hi = Max();
        return {std::clamp(point.x, lo.x, hi.x), std::clamp(point.y, lo.y, hi.y),
                std::clamp(point.z, lo.z, hi.z)};
    }
    bool Contains(Vector3 point) const { return ClosestPoint(point) == point; }

    /// The smallest box holding both this one and `other`.
    Bounds Encapsulate(const Bounds& other) const {
        Vector3 lo = Min(), hi = Max(), olo = other.Min(), ohi = other.Max();
        Vector3 mn{std::min(lo.x, olo.x), std::min(lo.y, olo.y), std::min(lo.z, olo.z)};
        Vector3 mx{std::max(hi.x, ohi.x), std::max(hi.y, ohi.y), std::max(hi.z, ohi.z)};
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
};

}  // namespace cubeisles
