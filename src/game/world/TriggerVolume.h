#pragma once
// A volume that forwards its contacts to authored events. The collider concerned is kept while the
// events run, so a handler can act on whatever entered or left (the out-of-play box disposes of the
// projectile that left it).

#include "game/world/Volume.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class TriggerVolume : public Volume {
    CUBEISLES_COMPONENT(TriggerVolume)

public:
    TriggerVolume() = default;
    TriggerVolume(const TriggerVolume& other) : Volume(other) {}

    Event<> onEnter;
    Event<> onExit;

    /// The collider whose contact is being reported (none outside the events).
    Collider* CurrentCollider() const { return _current; }

protected:
    void OnVolumeEnter(Collider& other) override;
    void OnVolumeExit(Collider& other) override;

private:
    Collider* _current = nullptr;
};

}  // namespace cubeisles
