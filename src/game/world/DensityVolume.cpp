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
    auto [it, inserted] = _objectToRigidbody.try_emplace(object->Handle().Index, body);
    if (!inserted) {
        if (it->second.Get() == body) return;
        it->second = body;  // the slot was reused by another object
    }
    _rigidbodies.emplace_back(body);
    if (_setConstraints) body->SetConstraints(_constraints);
    body->SetIsKinematic(_setKinematic);
}

void DensityVolume::OnVolumeExit(Collider& other) {
    GameObject* object = other.GetGameObject();
    if (!object) return;
    auto it = _objectToRigidbody.find(object->Handle().Index);
    if (it == _objectToRigidbody.end()) return;
    const WeakRef<RigidBody> body = it->second;
    _objectToRigidbody.erase(it);
    std::erase(_rigidbodies, body);
}

void DensityVolume::FixedUpdate() {
    const float keep = 1.0f - _velocityDamping;
    for (const WeakRef<RigidBody>& ref : _rigidbodies)
        if (RigidBody* body = ref.Get()) body->SetVelocity(body->Velocity() * keep);
}

}  // namespace cubeisles
