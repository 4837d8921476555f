#include "game/world/CubeBehaviour.h"

#include "game/world/Deactivator.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

RigidBody* CubeBehaviour::Rigidbody() const {
    return GetGameObject()->GetComponent<RigidBody>();
}

MeshRenderer* CubeBehaviour::Renderer() const {
    return GetGameObject()->GetComponent<MeshRenderer>();
}

void CubeBehaviour::SetData(const VolumeBehaviour& volume, const CubeModel& model) {
    GameObject* self = GetGameObject();
    self->SetLocalPositionAndRotation(model.LocalPosition, Quaternion::Identity());
    self->SetLocalScale(model.Size);
    if (MeshRenderer* renderer = Renderer()) renderer->SetMaterial(volume.MaterialFor(model.Material));
}

void CubeBehaviour::DeactivationCallback(GameObject* deactivatedObject) {
    // The subscription outlives a stay in the pool: only a cube in play answers.
    if (deactivatedObject == GetGameObject() && IsActiveAndEnabled()) DeactivateObject();
}

void CubeBehaviour::DeactivateObject() {
    QorObjectPoolManager::Recycle(GetGameObject());
}

void CubeBehaviour::Hold() {
    RigidBody* body = Rigidbody();
    if (!body) return;
    body->SetVelocity(Vector3::Zero());
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->Sleep();
}

void CubeBehaviour::OnEnable() {
    Hold();
    // Made once and kept while the cube waits in the pool, so that taking it out costs no allocation.
    if (!_deactivatingToken)
        _deactivatingToken =
            Deactivator::Deactivating.Subscribe([this](GameObject* obj) { DeactivationCallback(obj); });
}

void CubeBehaviour::OnDisable() {
    Hold();
}

}  // namespace cubeisles
