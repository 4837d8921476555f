#pragma once
// A volume that slows the bodies inside it (water, mud): each physics step takes a share of their
// velocity off, and can pin or stop them on entry.

#include <unordered_map>
#include <vector>

#include "game/world/Volume.h"
#include "platform/core/Object.h"
#include "platform/physics/RigidBody.h"

namespace cubeisles {

class DensityVolume : public Volume {
    CUBEISLES_COMPONENT(DensityVolume)

public:
    DensityVolume() = default;
    DensityVolume(const DensityVolume& other);

    float _velocityDamping = 0;  ///< share of velocity taken off per physics step (0..1)
    bool _setConstraints = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    bool _setKinematic = false;

    /// Bodies inside now, in order of entry.
    const std::vector<WeakRef<RigidBody>>& BodiesInside() const { return _rigidbodies; }

protected:
    void OnVolumeEnter(Collider& other) override;
    void OnVolumeExit(Collider& other) override;
    void FixedUpdate() override;

private:
    std::unordered_map<std::uint32_t, WeakRef<RigidBody>> _objectToRigidbody;  ///< by object slot
    std::vector<WeakRef<RigidBody>> _rigidbodies;
};

}  // namespace cubeisles
