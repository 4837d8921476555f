#pragma once
// Obstacles in the line of fire. They block the projectile without being pushed: their bodies are
// kinematic and do not fall. A moving cylinder rises and sinks for ever.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Sequence.h"

namespace cubeisles {

class RigidBody;

class ObstacleBehaviour : public Component {
    CUBEISLES_COMPONENT(ObstacleBehaviour)
public:
    ObstacleBehaviour() = default;
    ObstacleBehaviour(const ObstacleBehaviour&) = default;

protected:
    void Awake() override;

    WeakRef<RigidBody> _rigidbody;
};

/// The rise and fall of a moving cylinder, with its defaults.
struct MovableCylinderSettings {
    float _delay = 0;       ///< seconds before each rise
    float _moveTime = 1;    ///< seconds of one rise or fall
    float _moveAmount = 0;  ///< height of the rise
};

/// Its authored values are its MovableCylinderSettings; a copy finds its own body when it wakes.
class MovableCylinderObstacleBehaviour : public ObstacleBehaviour, public MovableCylinderSettings {
    CUBEISLES_COMPONENT(MovableCylinderObstacleBehaviour)
public:
    using Settings = MovableCylinderSettings;

    float YTarget() const { return _yTarget; }
    bool IsMoving() const { return _sequence.IsActive(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Kill();

    float _yTarget = 0;
    Sequence _sequence;
};

}  // namespace cubeisles
