#pragma once
// An upright round post as a collider: its axis is the object's local up, so a ball glancing off its
// side is turned away by the curve rather than by the corners of a box drawn round it.

#include "platform/physics/Collider.h"

namespace cubeisles {

/// The authored size of a round post (local units, before the object's scale).
struct CylinderColliderSettings {
    float _radius = 0.5f;
    float _height = 1.0f;
};

class CylinderCollider : public Collider, public CylinderColliderSettings {
    CUBEISLES_COMPONENT(CylinderCollider)
public:
    using Settings = CylinderColliderSettings;
    using SettingsParent = Collider;

    CylinderCollider() = default;
    CylinderCollider(float radius, float height) {
        _radius = radius;
        _height = height;
    }

    /// Radius in the object's local space, scaled by the larger of the object's X and Z scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Full height along the local Y axis, scaled by the object's Y scale.
    float Height() const { return _height; }
    void SetHeight(float height);

protected:
    ColliderShape Shape(Vector3 scale) const override;
    Bounds ComputeWorldBounds() const override;
};

}  // namespace cubeisles
