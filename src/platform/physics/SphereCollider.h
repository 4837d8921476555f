#pragma once
// A ball-shaped collider: the projectile, a key's trigger.

#include "platform/physics/Collider.h"

namespace cubeisles {

/// The authored radius of a sphere collider (local units, before the object's scale).
struct SphereColliderSettings {
    float _radius = 0.5f;
};

class SphereCollider : public Collider, public SphereColliderSettings {
    CUBEISLES_COMPONENT(SphereCollider)
public:
    using Settings = SphereColliderSettings;
    using SettingsParent = Collider;

    SphereCollider() = default;
    explicit SphereCollider(float radius) { _radius = radius; }

    /// Radius in the object's local space; scaled by the largest axis of the object's scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    ColliderShape Shape(Vector3 scale) const override;
    Bounds ComputeWorldBounds() const override;

private:
};

}  // namespace cubeisles
