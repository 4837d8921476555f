#pragma once
// Base of the trigger volumes: boxes that change what happens to bodies passing through them. The
// physics engine calls the enter and exit handlers with the collider concerned.

#include "platform/core/Component.h"

namespace cubeisles {

class Collider;

class Volume : public Component {
public:
    Volume(const Volume& other) = default;

protected:
    Volume() = default;
    virtual void OnVolumeEnter(Collider& other) = 0;
    virtual void OnVolumeExit(Collider& other) = 0;

    void OnTriggerEnter(Collider& other) override { OnVolumeEnter(other); }
    void OnTriggerExit(Collider& other) override { OnVolumeExit(other); }
};

}  // namespace cubeisles
