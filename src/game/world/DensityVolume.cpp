/*
 * Keeps two records of the bodies inside: a table indexed by object slot, which tells on entry
 * whether a body is already recorded, and a list in entry order, which FixedUpdate walks to damp
 * velocities. Entry writes to both and exit clears both.
 */
#include "game/world/DensityVolume.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace cubeisles {

void DensityVolume::OnVolumeEnter(Collider& other) {
    GameObject* object = other.GetGameObject();
    RigidBody* body = object ? object->GetComponent<RigidBody>() : nullptr;
    if (!body) return;
    // An object is recorded once, whatever number of its colliders come in.
    const std::uint32_t slot = object->Handle().Index;
    // Growth at least doubles the table: with 64 entries, slot 100 makes it 128 and slot 300 makes
    // it 301.
    if (slot >= _objectToRigidbody.size())
        _objectToRigidbody.resize(std::max<std::size_t>(slot + 1, 2 * _objectToRigidbody.size()));
    WeakRef<RigidBody>& recorded = _objectToRigidbody[slot];
    if (recorded.Get() == body) return;
    recorded = body;  // new, or the slot was reused by another object
    _rigidbodies.emplace_back(body);
    if (_setConstraints) body->SetConstraints(_constraints);
    body->SetIsKinematic(_setKinematic);
}

void DensityVolume::OnVolumeExit(Collider& other) {
    GameObject* object = other.GetGameObject();
    if (!object) return;
    const std::uint32_t slot = object->Handle().Index;
    if (slot >= _objectToRigidbody.size() || _objectToRigidbody[slot].Handle() == ObjectHandle{}) return;
    // Copied before the slot is reset, because the erase still needs the reference to find the
    // list entry.
    const WeakRef<RigidBody> body = _objectToRigidbody[slot];
    _objectToRigidbody[slot].Reset();
    std::erase(_rigidbodies, body);
}

void DensityVolume::FixedUpdate() {
    // With a damping of 0.1, a velocity of 10 becomes 9, then 8.1; the share is per step and not
    // scaled by the step's length.
    const float keep = 1.0f - _velocityDamping;
    for (const WeakRef<RigidBody>& ref : _rigidbodies)
        if (RigidBody* body = ref.Get()) body->SetVelocity(body->Velocity() * keep);
}

}  // namespace cubeisles
