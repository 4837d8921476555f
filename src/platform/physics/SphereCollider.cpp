/*
 * Scales the local radius by the same rule for the physics shape and for the world bounds, so the
 * two agree in size.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace cubeisles {
namespace {
// Signs are dropped: a scale of (-3, 1, 2) gives 3, so a radius of 0.5 becomes 1.5.
float LargestAxis(Vector3 s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    _radius = std::fabs(radius);
    GeometryChanged();
}

ColliderShape SphereCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.Type = ColliderShape::Kind::Sphere;
    s.Radius = _radius * LargestAxis(scale);
    return s;
}

Bounds SphereCollider::ComputeWorldBounds() const {
    const GameObject* go = GetGameObject();
    const float r = _radius * LargestAxis(go->LossyScale());
    return {go->TransformPoint(Center()), Vector3{r, r, r}};
}

}  // namespace cubeisles
