#pragma once
// A box-shaped collider: a cube's body, an obstacle, or a trigger volume.

#include "platform/physics/Collider.h"

namespace cubeisles {

/// The authored size of a box collider (local units, before the object's scale).
struct BoxColliderSettings {
    Vector3 _size = Vector3::One();
};

class BoxCollider : public Collider, public BoxColliderSettings {
    CUBEISLES_COMPONENT(BoxCollider)
public:
    using Settings = BoxColliderSettings;
    using SettingsParent = Collider;

    BoxCollider() = default;
    explicit BoxCollider(Vector3 size) { _size = size; }

    /// Edge lengths in the object's local space (scaled by the object's scale).
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);

protected:
    ColliderShape Shape(Vector3 scale) const override;
    Bounds ComputeWorldBounds() const override;

private:
};

}  // namespace cubeisles
