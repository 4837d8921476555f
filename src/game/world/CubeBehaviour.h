#pragma once
// One cube of an island: a pooled copy of the cube template with its rigid body and renderer. Held
// kinematic, without gravity and asleep whenever it is switched on or off, so a standing island costs
// the physics nothing; it goes back to the pool when a Deactivator lets it go.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

struct CubeModel;
class GameObject;
class RigidBody;
class MeshRenderer;
class VolumeBehaviour;

class CubeBehaviour : public Component {
    CUBEISLES_COMPONENT(CubeBehaviour)

public:
    CubeBehaviour() = default;
    CubeBehaviour(const CubeBehaviour& other) : Component(other) {}

    /// The cube's rigid body (found on its object).
    RigidBody* Rigidbody() const;
    /// The cube's renderer (found on its object).
    MeshRenderer* Renderer() const;

    /// Places the cube by its model: local position and scale, no rotation, the model's material.
    void SetData(const VolumeBehaviour& volume, const CubeModel& model);
    /// Handler of Deactivator::Deactivating: gives the cube back when it is the one let go.
    void DeactivationCallback(GameObject* deactivatedObject);
    /// Gives the cube back to the pool; from then on its island holds it no more (the pool's hand-out
    /// the island built it with is over), whoever the pool hands it to next.
    void DeactivateObject();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hold();

    Subscription _deactivatingToken;
};

}  // namespace cubeisles
