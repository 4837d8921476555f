#include "platform/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace cubeisles {
namespace {
/// (radius, half height, radius) for an object of lossy scale `s`: a round post stays round.
Vector3 HalfExtents(float radius, float height, Vector3 s) {
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    return {r, 0.5f * height * std::fabs(s.y), r};
}
}  // namespace

void CylinderCollider::SetRadius(float radius) {
    _radius = std::fabs(radius);
    GeometryChanged();
}

void CylinderCollider::SetHeight(float height) {
    _height = std::fabs(height);
    GeometryChanged();
}

ColliderShape CylinderCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.Type = ColliderShape::Kind::Cylinder;
    s.HalfExtents = HalfExtents(_radius, _height, scale);
    return s;
}

Bounds CylinderCollider::ComputeWorldBounds() const {
    const GameObject* go = GetGameObject();
    const Vector3 h = HalfExtents(_radius, _height, go->LossyScale());
    // Along each world axis: the axis's reach (half height times the axis component) plus the disc's
    // reach (radius times the sine of the angle between that world axis and the cylinder's axis).
    const Vector3 axis = go->Rotation() * Vector3::Up();
    // (The sine from the other two components of the axis: 1 - cos^2 loses it to rounding near 0.)
    auto reach = [&](float a, float b, float c) {
        return std::fabs(a) * h.y + h.x * std::sqrt(b * b + c * c);
    };
    return {
        go->TransformPoint(Center()),
        Vector3{reach(axis.x, axis.y, axis.z), reach(axis.y, axis.x, axis.z), reach(axis.z, axis.x, axis.y)}};
}

}  // namespace cubeisles
