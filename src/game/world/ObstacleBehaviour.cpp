#include "game/world/ObstacleBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/TransformTweens.h"

namespace cubeisles {

void ObstacleBehaviour::Awake() {
    RigidBody* body = GetGameObject()->GetComponent<RigidBody>();
    if (!body) body = GetGameObject()->AddComponent<RigidBody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    _rigidbody = body;
}

void MovableCylinderObstacleBehaviour::OnEnable() {
    Kill();
    GameObject* self = GetGameObject();
    _yTarget = self->LocalPosition().y + _moveAmount;
    // One rise after the delay, played forward then backward on every repetition: the cylinder rises,
    // waits at the top, sinks and waits at the bottom, for ever.
    _sequence = Sequence::Create();
    _sequence.AppendInterval(_delay)
        .Append(TransformTweens::LocalMoveY(self, _yTarget, _moveTime).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Yoyo)
        .SetTarget(self);
}

void MovableCylinderObstacleBehaviour::OnDisable() {
    Kill();
}
void MovableCylinderObstacleBehaviour::OnDestroy() {
    Kill();
}

void MovableCylinderObstacleBehaviour::Kill() {
    if (_sequence.IsActive()) _sequence.Kill();
    _sequence = Sequence();
}

}  // namespace cubeisles
