#pragma once
// A pooled particle effect that gives its object back to the pool once its burst has played out.

#include "platform/core/Component.h"

namespace cubeisles {

class SpawnParticleBehaviour : public Component {
    CUBEISLES_COMPONENT(SpawnParticleBehaviour)
public:
    SpawnParticleBehaviour() = default;
    SpawnParticleBehaviour(const SpawnParticleBehaviour&) = default;

protected:
    void OnEnable() override { _played = false; }
    void Update() override;

private:
    bool _played = false;  ///< the burst has been seen playing since the object was spawned
};

}  // namespace cubeisles
