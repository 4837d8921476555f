/*
 * Keeps two parallel lists, the bodies and the pool hand-out each had when it was given, and goes
 * through ControlledBody before it pushes a body or drops its contacts. Initialize fills the lists
 * and freezes the bodies, Explode releases them and arms FixedUpdate, and FixedUpdate then takes
 * fallen cubes out of solid contact one by one. A further Initialize clears that state for the
 * next round.
 */
#include "game/world/RigidbodyExploder.h"

#include "game/world/UnseenDebris.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleBurst.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

void RigidbodyExploder::Initialize(const std::vector<RigidBody*>& rigidBodies) {
    rigidbodies.clear();
    rigidbodies.reserve(rigidBodies.size());
    _handOuts.clear();
    _handOuts.reserve(rigidBodies.size());
    _exploded = false;
    _falling = 0;
    if (BlobShadow* shadow = GetGameObject()->GetComponentInChildren<BlobShadow>(true))
        shadow->SetEnabled(true);
    // Null entries are skipped in both lists, so one index still names a body and its hand-out.
    // Solid contacts are switched back on because FixedUpdate may have switched them off, and
    // Sleep comes last so that no setter here follows it.
    for (RigidBody* body : rigidBodies) {
        if (!body) continue;
        rigidbodies.emplace_back(body);
        _handOuts.push_back(QorObjectPoolManager::HandOut(body->GetGameObject()));
        body->SetMaxAngularVelocity(kMaxAngularVelocity);
        body->SetConstraints(RigidbodyConstraints::FreezeAll);
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        body->SetSolidContacts(true);
        body->Sleep();
    }
}

void RigidbodyExploder::FixedUpdate() {
    if (!_exploded || _falling >= rigidbodies.size() || !UnseenDebris::Rests()) return;
    const GameObject* island = GetGameObject()->Parent();
    const float underside = (island ? island->Position().y : GetGameObject()->Position().y) + kFieldUnderside;
    // Every cube is looked at every step, so the cheap test goes first: a cube whose centre is above the
    // underside has its top above it too (the margin covers the rounding between the two).
    constexpr float kCentreMargin = 1e-3f;
    for (std::size_t i = 0; i < rigidbodies.size(); ++i) {
        RigidBody* body = rigidbodies[i].Get();
        // With the island at height 0 the underside is -1: a cube of side 1 centred at -1.4 has
        // its top at -0.9 and stays solid, while at -1.6 its top is at -1.1 and it is let through.
        if (!body || !body->SolidContacts() || body->IsKinematic() ||
            body->WorldCenterOfMass().y >= underside + kCentreMargin ||
            body->WorldBounds().Max().y >= underside)
            continue;
        // The hand-out check comes last, after the cheaper tests, and keeps a cube now used by
        // another island solid.
        if (!ControlledBody(i)) continue;
        body->SetSolidContacts(false);
        ++_falling;
    }
}

void RigidbodyExploder::Explode(Vector3 explosionPosition, const RigidBody* explosionSource) {
    const Vector3 carried =
        explosionSource ? explosionSource->Velocity() * explosionDamping : Vector3::Zero();
    _exploded = true;
    for (std::size_t i = 0; i < rigidbodies.size(); ++i) {
        RigidBody* body = ControlledBody(i);
        if (!body) continue;
        // The body is released before the impulses, since a kinematic body does not respond to
        // forces.
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->WakeUp();
        body->AddForce(carried, ForceMode::Impulse);
        body->AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier,
                                ForceMode::Impulse);
    }
    // The island's flash and sparks, when it has them, go off where the projectile struck; under their
    // flash the shadow of the layout goes with the layout.
    if (ParticleBurst* burst = GetGameObject()->GetComponent<ParticleBurst>()) burst->Play(explosionPosition);
    if (BlobShadow* shadow = GetGameObject()->GetComponentInChildren<BlobShadow>(true))
        shadow->SetEnabled(false);
}

// Leaves constraints, gravity and the kinematic flag as they are, so bodies still frozen by
// Initialize are not released here.
void RigidbodyExploder::Explode(Vector3 explosionPosition) {
    _exploded = true;
    for (std::size_t i = 0; i < rigidbodies.size(); ++i)
        if (RigidBody* body = ControlledBody(i))
            body->AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier,
                                    ForceMode::Impulse);
}

RigidBody* RigidbodyExploder::ControlledBody(std::size_t index) const {
    if (index >= rigidbodies.size()) return nullptr;
    RigidBody* body = rigidbodies[index].Get();
    if (!body) return nullptr;
    // A cube recorded with hand-out 41 that now reads 42 belongs to someone else and yields null;
    // an unpooled body compares 0 with 0 and passes.
    return QorObjectPoolManager::HandOut(body->GetGameObject()) == _handOuts[index] ? body : nullptr;
}

// Records hand-outs as Initialize does, but freezes nothing and leaves the exploded flag and
// falling count alone.
void RigidbodyExploder::SetRigidbodies() {
    std::vector<RigidBody*> found;
    GetGameObject()->GetComponentsInChildren(found, true);
    rigidbodies.assign(found.begin(), found.end());
    _handOuts.clear();
    for (RigidBody* body : found) _handOuts.push_back(QorObjectPoolManager::HandOut(body->GetGameObject()));
}

void RigidbodyExploder::DistributeVoxelsToLayers() {
    const int layers[3] = {PhysicsLayers::NameToLayer("Voxel"), PhysicsLayers::NameToLayer("Voxel2"),
                           PhysicsLayers::NameToLayer("Voxel3")};
    // Bodies 0, 3 and 6 share the first layer. A missing body still uses up its turn, and an
    // unknown layer name leaves its bodies where they were.
    for (std::size_t i = 0; i < rigidbodies.size(); ++i)
        if (RigidBody* body = rigidbodies[i].Get(); body && layers[i % 3] >= 0)
            PhysicsLayers::SetLayer(*body->GetGameObject(), layers[i % 3]);
}

}  // namespace cubeisles
