#pragma once
// A one-shot vibration volume, optionally delayed; its contacts do nothing yet.

#include "game/world/Volume.h"
#include "runtime/VibrationIntensity.h"

namespace cubeisles {

class VibrationTriggerVolume : public Volume {
    CUBEISLES_COMPONENT(VibrationTriggerVolume)

public:
    VibrationTriggerVolume() = default;
    VibrationTriggerVolume(const VibrationTriggerVolume& other) = default;

    VibrationIntensity _vibrationIntensity = VibrationIntensity::Default;
    bool _isDelayed = false;
    float _delay = 0;

protected:
    void OnVolumeEnter(Collider&) override {}
    void OnVolumeExit(Collider&) override {}
};

}  // namespace cubeisles
