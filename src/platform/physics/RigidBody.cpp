#include "platform/physics/RigidBody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletBackend.h"

namespace cubeisles {

using physics::Backend;
using physics::FromBt;
using physics::ToBt;

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (_state) Backend::Get().BodyDisabled(*this);
}

void RigidBody::OnEnable() {
    Backend::Get().BodyEnabled(*this);
}
void RigidBody::OnDisable() {
    Backend::Get().BodyDisabled(*this);
}
void RigidBody::OnTransformChanged() {
    if (_state) Backend::Get().TransformChanged(*this);
}

void RigidBody::SetMass(float mass) {
    _mass = std::max(mass, physics::kMinMass);
    Backend::Get().BodyTypeChanged(*this, true);
}

void RigidBody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (_state) Backend::Get().BodyTypeChanged(*this, true);
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    if (_state) Backend::Get().BodyTypeChanged(*this, useGravity);
}

void RigidBody::SetConstraints(RigidbodyConstraints constraints) {
    if (_constraints == constraints) return;
    _constraints = constraints;
    if (_state) Backend::Get().BodyTypeChanged(*this, true);
}

void RigidBody::SetDrag(float drag) {
    _drag = drag;
    if (_state) Backend::Get().BodyTypeChanged(*this, false);
}

void RigidBody::SetAngularDrag(float angularDrag) {
    _angularDrag = angularDrag;
    if (_state) Backend::Get().BodyTypeChanged(*this, false);
}

void RigidBody::SetMaxAngularVelocity(float maxAngularVelocity) {
    _maxAngularVelocity = std::max(maxAngularVelocity, 0.0f);
    if (_state) Backend::Get().SetAngularVelocity(*_state, _state->Body->getAngularVelocity());
}

Vector3 RigidBody::Velocity() const {
    return _state ? FromBt(_state->Body->getLinearVelocity()) : _velocity;
}

void RigidBody::SetVelocity(Vector3 velocity) {
    _velocity = velocity;
    if (!_state) return;
    btRigidBody& body = *_state->Body;
    body.setLinearVelocity(ToBt(velocity) * body.getLinearFactor());
    if (!_isKinematic && velocity.SqrLength() > 0) Backend::Get().Stir(*_state);
}

Vector3 RigidBody::AngularVelocity() const {
    return _state ? FromBt(_state->Body->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(Vector3 angularVelocity) {
    _angularVelocity = angularVelocity;
    if (!_state) return;
    Backend::Get().SetAngularVelocity(*_state, ToBt(angularVelocity));
    if (!_isKinematic && angularVelocity.SqrLength() > 0) Backend::Get().Stir(*_state);
}

void RigidBody::SetSolidContacts(bool solid) {
    if (solid == _solidContacts) return;
    _solidContacts = solid;
    if (_state) Backend::Get().BodyContactsChanged(*this);
}

void RigidBody::Sleep() {
    _asleep = true;
    _velocity = _angularVelocity = Vector3::Zero();
    if (_state) Backend::Get().SetSleeping(*_state, true);
}

void RigidBody::WakeUp() {
    _asleep = false;
    if (_state) Backend::Get().SetSleeping(*_state, false);
}

bool RigidBody::IsSleeping() const {
    return _state ? _state->Body->getActivationState() == ISLAND_SLEEPING : _asleep;
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    if (!_state || _isKinematic) return;
    btRigidBody& body = *_state->Body;
    const btVector3 f = ToBt(force);
    const btScalar mass = std::max(_mass, physics::kMinMass);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(f * mass);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f * mass);
            break;
    }
    if (force.SqrLength() > 0) Backend::Get().SetSleeping(*_state, false);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!_state || _isKinematic) return;
    btRigidBody& body = *_state->Body;
    const btVector3 f = ToBt(force);
    const btVector3 arm = ToBt(position - WorldCenterOfMass());
    const btScalar mass = std::max(_mass, physics::kMinMass);
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(f * mass, arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f * mass, arm);
            break;
    }
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
        Backend::Get().SetAngularVelocity(*_state, body.getAngularVelocity());
    if (force.SqrLength() > 0) Backend::Get().SetSleeping(*_state, false);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!_state || _isKinematic) return;
    btRigidBody& body = *_state->Body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        // Mass-free modes change the angular velocity directly (spread over one step for Acceleration).
        case ForceMode::Acceleration:
            body.setAngularVelocity(body.getAngularVelocity() +
                                    t * Time::FixedDeltaTime() * body.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    Backend::Get().SetAngularVelocity(*_state, body.getAngularVelocity());
    if (torque.SqrLength() > 0) Backend::Get().SetSleeping(*_state, false);
}

// The explosion model. The blast is a sphere of radius R around the explosion position E. For a body, let
// P be the point of its bounds (the box around its solid colliders) nearest to E and d = |P - E|:
//   - d >= R: the body is out of reach and nothing happens (R <= 0 means an unbounded blast, d ignored);
//   - otherwise the strength falls off linearly with distance: s = explosionForce * (1 - d / R), full at
//     the centre and zero at the edge.
// The push points away from an apparent centre C = E - up * upwardsModifier: lowering the centre tilts
// every push upward, so a blast under an island throws its cubes up as well as out. The direction is from
// C to the body's centre of mass (straight up when they coincide), and the push is applied at P, so a body
// hit off-centre also spins. `mode` reads the strength as for AddForce (Impulse for a one-off blast).
void RigidBody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!_state || _isKinematic) return;
    const Vector3 nearest = WorldBounds().ClosestPoint(explosionPosition);
    float strength = explosionForce;
    if (explosionRadius > 0) {
        const float d = Vector3::Distance(nearest, explosionPosition);
        if (d >= explosionRadius) return;
        strength *= 1.0f - d / explosionRadius;
    }
    const Vector3 apparentCentre = explosionPosition - Vector3::Up() * upwardsModifier;
    Vector3 direction = (WorldCenterOfMass() - apparentCentre).Normalized();
    if (direction.SqrLength() == 0) direction = Vector3::Up();
    AddForceAtPosition(direction * strength, nearest, mode);
}

Vector3 RigidBody::Position() const {
    return GetGameObject()->Position();
}
Quaternion RigidBody::Rotation() const {
    return GetGameObject()->Rotation();
}

Vector3 RigidBody::WorldCenterOfMass() const {
    const GameObject* go = GetGameObject();
    Vector3 offset = _state ? _state->Offset : Vector3::Zero();
    return go->Position() + go->Rotation() * offset;
}

Bounds RigidBody::WorldBounds() const {
    if (!_state || _state->Solids.empty()) return {WorldCenterOfMass(), Vector3::Zero()};
    Bounds b = _state->Solids[0]->Owner->WorldBounds();
    for (std::size_t i = 1; i < _state->Solids.size(); ++i)
        b = b.Encapsulate(_state->Solids[i]->Owner->WorldBounds());
    return b;
}

bool RigidBody::IsInSimulation() const {
    return _state && (_state->Own.InWorld || _state->Own.PendingSlot >= 0);
}

}  // namespace cubeisles
