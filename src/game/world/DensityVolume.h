#pragma once
// A volume that slows the bodies inside it (water, mud): each physics step takes a share of their
// velocity off, and can pin or stop them on entry.

#include <vector>

#include "game/world/Volume.h"
#include "platform/core/Object.h"
#include "platform/physics/RigidBody.h"

namespace cubeisles {

/// How a density volume treats the bodies inside it, with its defaults.
struct DensityVolumeSettings {
    float _velocityDamping = 0;  ///< share of velocity taken off per physics step (0..1)
    bool _setConstraints = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    bool _setKinematic = false;
};

/// Its authored values are its DensityVolumeSettings; a copy starts with no bodies inside.
class DensityVolume : public Volume, public DensityVolumeSettings {
    CUBEISLES_COMPONENT(DensityVolume)

public:
    using Settings = DensityVolumeSettings;

    /// Bodies inside now, in order of entry.
    const std::vector<WeakRef<RigidBody>>& BodiesInside() const { return _rigidbodies; }

protected:
    void OnVolumeEnter(Collider& other) override;
    void OnVolumeExit(Collider& other) override;
    void FixedUpdate() override;

private:
    // Indexed by object slot (none where no object is recorded): a whole island's cubes enter at its
    // first step, and a map would take the heap for each of them.
    std::vector<WeakRef<RigidBody>> _objectToRigidbody;
    std::vector<WeakRef<RigidBody>> _rigidbodies;
};

}  // namespace cubeisles
