#include "game/world/ProjectileBehaviour.h"

#include <algorithm>

#include "game/world/ProjectileFlight.h"
#include "game/world/RigidbodyExploder.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"

namespace cubeisles {
QorLog& ProjectileBehaviour::Log() {
    static QorLog log{"ProjectileBehaviour", DebugLevels::Info};
    return log;
}

void ProjectileBehaviour::Awake() {
    // The loaded ball shows no trail; it appears with the launch.
    if (GameObject* trail = trailObject.Get()) trail->SetActive(false);
}

void ProjectileBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(projectileCollider);
    copies.Remap(trailObject);
    copies.Remap(rigid);
}

void ProjectileBehaviour::Start() {
    // Also here: a projectile assembled in the scene gets its trail after Awake has run.
    if (GameObject* trail = trailObject.Get(); trail && !_launched) trail->SetActive(false);
}

void ProjectileBehaviour::Launch(const Path& path) {
    _path = path;
    _launched = true;
    _followTrajectory = true;
    _time = 0;
    if (GameObject* trail = trailObject.Get()) trail->SetActive(true);
    Launched.Raise(this);
}

void ProjectileBehaviour::FixedUpdate() {
    if (!_followTrajectory) return;
    RigidBody* body = rigid.Get();
    if (!body) return;
    const float step = Time::FixedDeltaTime();
    _time += step;
    const FlightStep steer = SteerAlong(_path, travelTime, _time, body->Position(), step, _lastVelocity);
    _lastVelocity = steer.Velocity;
    body->SetVelocity(steer.Velocity);
}

void ProjectileBehaviour::OnCollisionEnter(const Collision& collision) {
    if (!collision.OtherCollider) return;
    const int layer = collision.OtherCollider->Layer();
    if (layer < 0 || layer >= 32 || !(collisionLayers & (1u << layer))) return;
    _followTrajectory = false;
    _hitObstacle = true;
    if (RigidBody* body = rigid.Get()) body->SetUseGravity(true);
}

void ProjectileBehaviour::OnTriggerEnter(Collider& other) {
    if (_detonatedVoxels) return;
    RigidbodyExploder* exploder = other.GetGameObject()->GetComponentInParent<RigidbodyExploder>();
    if (!exploder) return;
    const Vector3 point = other.ClosestPointOnBounds(GetGameObject()->Position());
    // Set before the blast: the exploder may move bodies whose contacts come back to this projectile.
    _detonatedVoxels = true;
    exploder->Explode(point, rigid.Get());
    GameObject::Destroy(GetGameObject());
    if (Collider* own = projectileCollider.Get()) own->SetEnabled(false);
    Detonated.Raise(this);
}

void ProjectileBehaviour::OnDestroy() {
    _isDisposing = true;
}

void ProjectileBehaviour::DisposeProjectile() {
    // A projectile already on its way out (detonated, timed out) reports nothing more.
    if (_isDisposing || GetGameObject()->IsDestroyRequested()) return;
    _isDisposing = true;
    if (_launched && !_detonatedVoxels) Missed.Raise(this);
    GameObject::Destroy(GetGameObject());
}

}  // namespace cubeisles
