#pragma once
// Base of the colliders (BoxCollider, SphereCollider, CylinderCollider): the part of an object that takes up
// room in the physics world. On an object with a RigidBody, its solid colliders are the body's shape and its
// triggers ride along with the body; without one, a collider is static: it stays where its object is and
// follows only when game code moves the object. Colliders on child objects are not part of a parent's body;
// they are static colliders that follow their object as it moves.
//
// A trigger reports overlaps (OnTriggerEnter/OnTriggerExit on the components of both objects) and never
// pushes anything. A trigger meets a collider when either has a body; two solid colliders meet when either
// belongs to a dynamic body; and something has to move: a sleeping body and a collider standing still do
// not meet (a static trigger moved by game code counts as moving for a second). Every enter is followed by
// one exit, also when either side leaves the simulation (switched off, deactivated, pooled), except when a
// collider is destroyed: it cannot be handed to OnTriggerExit any more.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace cubeisles {

class RigidBody;
namespace physics {
class Backend;
struct ColliderState;
}  // namespace physics

/// The geometry a collider asks the physics world for, in world units.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Cylinder };
    Kind Type = Kind::Box;
    /// Box: half the size along each local axis. Cylinder (upright on local Y): radius, half height, radius.
    Vector3 HalfExtents;
    float Radius = 0;  ///< sphere
};

/// The authored placement, layer and surface of a collider, with their defaults.
struct ColliderSettings {
    bool _isTrigger = false;
    Vector3 _center;
    int _layer = 0;
    float _friction = 0.6f;
    float _bounciness = 0.0f;
};

class Collider : public Component, public ColliderSettings {
    CUBEISLES_COMPONENT(Collider)
public:
    using Settings = ColliderSettings;

    ~Collider() override;

    /// A trigger reports overlaps and lets everything pass through it.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    /// Centre of the shape in the object's local space.
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    /// The physics layer (0..31, see PhysicsLayers); which other colliders this one meets.
    int Layer() const { return _layer; }
    /// Out-of-range layers are logged and ignored.
    void SetLayer(int layer);
    /// Sliding friction (0: ice); Bullet multiplies the two colliders' values.
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    /// Restitution (0: no bounce, 1: full bounce); multiplied like friction.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    /// The body this collider belongs to (one on the same object); none for a static collider.
    RigidBody* AttachedRigidBody() const;
    /// The world-space box around the collider, from its object's current transform.
    Bounds WorldBounds() const { return ComputeWorldBounds(); }
    /// The point of WorldBounds() nearest to `position`.
    Vector3 ClosestPointOnBounds(Vector3 position) const { return WorldBounds().ClosestPoint(position); }
    /// Whether the collider is part of the simulation (enabled on an active object).
    bool IsInSimulation() const;

protected:
    Collider();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    /// The shape for an object whose lossy scale is `scale`.
    virtual ColliderShape Shape(Vector3 scale) const = 0;
    virtual Bounds ComputeWorldBounds() const = 0;
    /// Subclasses call this when their size changes.
    void GeometryChanged();

private:
    friend class physics::Backend;

    std::unique_ptr<physics::ColliderState> _state;  ///< Bullet side; never copied
};

}  // namespace cubeisles
