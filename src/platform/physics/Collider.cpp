/*
 * Turns changes on a collider component into calls on the physics backend, which owns the Bullet
 * side. Enabling and disabling always reach the backend, while setters store the new value first
 * and notify it only once `_state` exists. `_state->Registered` tells whether the collider takes
 * part in the simulation right now, so the queries test it as well as the pointer.
 */
#include "platform/physics/Collider.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/PhysicsLayers.h"

namespace cubeisles {

using physics::Backend;

Collider::Collider() = default;

Collider::~Collider() {
    // Member destruction follows this body, so the backend can still use `_state` here.
    if (_state) Backend::Get().ColliderDisabled(*this);
}

void Collider::OnEnable() {
    Backend::Get().ColliderEnabled(*this);
}
void Collider::OnDisable() {
    Backend::Get().ColliderDisabled(*this);
}
void Collider::OnTransformChanged() {
    if (_state) Backend::Get().TransformChanged(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    // Read before leaving, because ColliderDisabled ends the registration.
    bool registered = _state && _state->Registered;
    // A trigger and a solid collider are different kinds of Bullet object: leave and come back as the other.
    if (registered) Backend::Get().ColliderDisabled(*this);
    // Changed between the two calls, so that the collider leaves as the kind it joined as.
    _isTrigger = isTrigger;
    if (registered) Backend::Get().ColliderEnabled(*this);
}

void Collider::SetCenter(Vector3 center) {
    _center = center;
    GeometryChanged();
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= PhysicsLayers::kCount) {
        PlatformLog::Write(LogKind::Error, std::string("Collider: layer ") + std::to_string(layer) + " of " +
                                               (GetGameObject() ? GetGameObject()->Name() : "?") +
                                               " is outside 0..31");
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    if (_state) Backend::Get().ColliderLayerChanged(*this);
}

void Collider::SetFriction(float friction) {
    _friction = std::max(friction, 0.0f);
    if (_state) Backend::Get().ColliderMaterialChanged(*this);
}

void Collider::SetBounciness(float bounciness) {
    // Kept within 0..1, so 1.5 becomes 1; friction has only a lower bound.
    _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
    if (_state) Backend::Get().ColliderMaterialChanged(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
    return _state && _state->Registered ? _state->Host : nullptr;
}

bool Collider::IsInSimulation() const {
    return _state && _state->Registered;
}

void Collider::GeometryChanged() {
    if (_state) Backend::Get().ColliderGeometryChanged(*this);
}

}  // namespace cubeisles
