#pragma once
// A rigid body: gives its object mass and lets the physics world move it. The object's solid colliders
// are its shape. A kinematic body is moved only by game code (through its transform) and pushes dynamic
// bodies without being pushed. The body's motion is written back to the object's transform after each
// physics step, and a transform set by game code teleports the body at the next step.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace cubeisles {

namespace physics {
class Backend;
struct BodyState;
}  // namespace physics

/// Axes a body may not move along or turn about, in world space.
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
/// Whether every axis of `flags` is frozen in `constraints`.
constexpr bool HasConstraint(RigidbodyConstraints constraints, RigidbodyConstraints flags) {
    return (constraints & flags) == flags;
}

/// How AddForce and friends read their vector.
enum class ForceMode : std::uint8_t {
    Force,          ///< newtons, spread over the next physics step (mass matters)
    Acceleration,   ///< metres per second squared over the next step (mass ignored)
    Impulse,        ///< newton-seconds, at once (mass matters)
    VelocityChange  ///< metres per second, at once (mass ignored)
};

/// The authored mass, damping and constraints of a body, with their defaults, and the motion it starts with
/// when it joins the simulation (set on a body outside it). The Bullet side is never copied.
struct RigidBodySettings {
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = 7.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _solidContacts = true;  ///< see RigidBody::SolidContacts
    bool _asleep = false;  ///< Sleep() asked for while outside the simulation: the body enters it asleep
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    Vector3 _velocity;         ///< kept while outside the simulation
    Vector3 _angularVelocity;  ///< kept while outside the simulation
};

class RigidBody : public Component, public RigidBodySettings {
    CUBEISLES_COMPONENT(RigidBody)
public:
    using Settings = RigidBodySettings;

    RigidBody();
    ~RigidBody() override;

    /// Kilograms; values below 1e-6 are raised to it.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    /// Whether the world's gravity pulls the body (kinematic bodies never fall).
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Linear damping: the fraction of velocity lost per second (0..1).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    /// Angular damping, the same for turning.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    /// Radians per second the body never turns faster than; 7 unless changed.
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float maxAngularVelocity);

    /// World-space metres per second.
    Vector3 Velocity() const;
    /// Frozen axes keep 0; a non-zero velocity wakes a dynamic body.
    void SetVelocity(Vector3 velocity);
    /// World-space radians per second.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);

    /// Whether the body meets solid colliders; true unless changed. A body that does not passes through
    /// every solid collider (and they through it) while triggers still see it come and go: debris that
    /// has fallen where it can land on nothing costs the simulation no contacts.
    bool SolidContacts() const { return _solidContacts; }
    void SetSolidContacts(bool solid);

    /// Stops the body and lets it sleep until something wakes it (a force, a dynamic body that hits it).
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// Forces act on dynamic bodies only; they are ignored on kinematic bodies and outside the simulation.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: off-centre pushes also turn the body.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A blast of strength `explosionForce` centred on `explosionPosition` reaching `explosionRadius`
    /// (0: everywhere at full strength); `upwardsModifier` lowers the apparent centre by that many metres so
    /// the blast also lifts. See RigidBody.cpp for the fall-off model.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    /// World position and rotation of the body's object.
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Where forces without a point act: the centre of its collider when it has exactly one, else the
    /// object's origin.
    Vector3 WorldCenterOfMass() const;
    /// World box around the body's solid colliders (the centre of mass alone when it has none).
    Bounds WorldBounds() const;
    /// Whether the body takes part in the simulation (enabled on an active object).
    bool IsInSimulation() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

private:
    friend class physics::Backend;

    std::unique_ptr<physics::BodyState> _state;  ///< Bullet side; never copied
};

}  // namespace cubeisles
