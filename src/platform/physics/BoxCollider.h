#pragma once
// A box-shaped collider: a cube's body, an obstacle, or a trigger volume.

#include "platform/physics/Collider.h"

namespace cubeisles {

class BoxCollider : public Collider {
    CUBEISLES_COMPONENT(BoxCollider)
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size) : _size(size) {}
    BoxCollider(const BoxCollider&) = default;

    /// Edge lengths in the object's local space (scaled by the object's scale).
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);

protected:
    ColliderShape Shape(Vector3 scale) const override;
    Bounds ComputeWorldBounds() const override;

private:
    Vector3 _size = Vector3::One();
};

}  // namespace cubeisles
