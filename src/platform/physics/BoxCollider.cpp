/*
 * Derives a box's collision shape and its world bounds from size and scale, using absolute lengths
 * so that a mirrored scale gives no negative extents.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace cubeisles {
namespace {
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

void BoxCollider::SetSize(Vector3 size) {
    _size = Abs(size);
    GeometryChanged();
}

ColliderShape BoxCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.Type = ColliderShape::Kind::Box;
    s.HalfExtents = Abs(Vector3::Scale(_size, scale)) * 0.5f;
    return s;
}

Bounds BoxCollider::ComputeWorldBounds() const {
    const GameObject* go = GetGameObject();
    const Quaternion r = go->Rotation();
    const Vector3 h = Abs(Vector3::Scale(_size, go->LossyScale())) * 0.5f;
    // The box's world extent along each axis: the absolute rotated axes weighted by the half sizes.
    const Vector3 ex = Abs(r * Vector3::Right()) * h.x;
    const Vector3 ey = Abs(r * Vector3::Up()) * h.y;
    const Vector3 ez = Abs(r * Vector3::Forward()) * h.z;
    // Half sizes 1, 1, 3 turned 90 degrees about Y give ex (0,0,1), ey (0,1,0) and ez (3,0,0), so
    // the extents are 3, 1, 1.
    return {go->TransformPoint(Center()), ex + ey + ez};
}

}  // namespace cubeisles
