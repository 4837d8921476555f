#include "game/screens/TurntableBehaviour.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace cubeisles {

void TurntableBehaviour::Update() {
    // Real time: the preview turns on while the game is paused behind the shop.
    _angle = std::fmod(_angle + _degreesPerSecond * Time::UnscaledDeltaTime(), 360.0f);
    GetGameObject()->SetLocalRotation(Quaternion::Euler(_tilt, _angle, 0));
}

}  // namespace cubeisles
