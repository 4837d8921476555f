#pragma once
// A ball-shaped collider: the projectile, a key's trigger.

#include "platform/physics/Collider.h"

namespace cubeisles {

class SphereCollider : public Collider {
    CUBEISLES_COMPONENT(SphereCollider)
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : _radius(radius) {}
    SphereCollider(const SphereCollider&) = default;

    /// Radius in the object's local space; scaled by the largest axis of the object's scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    ColliderShape Shape(Vector3 scale) const override;
    Bounds ComputeWorldBounds() const override;

private:
    float _radius = 0.5f;
};

}  // namespace cubeisles
