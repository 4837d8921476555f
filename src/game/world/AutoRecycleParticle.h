#pragma once
// Gives a pooled particle burst back to the pool once it has played out, or one physics step after it
// is switched off.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class ParticleBurst;

class AutoRecycleParticle : public Component {
    CUBEISLES_COMPONENT(AutoRecycleParticle)

public:
    AutoRecycleParticle() = default;
    AutoRecycleParticle(const AutoRecycleParticle& other) : Component(other) {}

    /// The burst watched; the one on this object when none is set.
    ParticleBurst* Particle() const;
    void SetParticle(ParticleBurst* particle);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RecycleIfSpawned();

    WeakRef<ParticleBurst> _particle;
    bool _wasPlaying = false;
};

}  // namespace cubeisles
