#pragma once
// A volume that lets go of what leaves it: by default it switches the leaving object off; either way it
// says so through Deactivating, which cubes answer by going back to the pool.

#include "game/world/Volume.h"
#include "platform/core/Event.h"

namespace cubeisles {

class GameObject;

class Deactivator : public Volume {
    CUBEISLES_COMPONENT(Deactivator)

public:
    Deactivator() = default;
    Deactivator(const Deactivator& other) = default;

    /// Raised with every object that leaves a Deactivator.
    static inline Event<GameObject*> Deactivating;

    bool _overrideDefaultBehaviour = true;  ///< switch the leaving object off before raising the event

protected:
    void OnVolumeEnter(Collider& other) override;
    void OnVolumeExit(Collider& other) override;
};

}  // namespace cubeisles
