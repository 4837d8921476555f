#pragma once
// A vibration volume the island switches on and off with itself; its contacts do nothing yet.

#include "game/world/Volume.h"
#include "runtime/VibrationIntensity.h"

namespace cubeisles {

class IntervalledVibrationTriggerVolume : public Volume {
    CUBEISLES_COMPONENT(IntervalledVibrationTriggerVolume)

public:
    IntervalledVibrationTriggerVolume() = default;
    IntervalledVibrationTriggerVolume(const IntervalledVibrationTriggerVolume& other) = default;

    VibrationIntensity _vibrationIntensity = VibrationIntensity::Default;
    bool _running = false;

protected:
    void OnVolumeEnter(Collider&) override {}
    void OnVolumeExit(Collider&) override {}
};

}  // namespace cubeisles
