/*
 * Sets the current collider around each event and then puts back the earlier one, so a contact
 * reported from inside a handler does not lose the outer one.
 */
#include "game/world/TriggerVolume.h"

namespace cubeisles {

void TriggerVolume::OnVolumeEnter(Collider& other) {
    Collider* previous = _current;
    _current = &other;
    onEnter.Raise();
    _current = previous;
}

void TriggerVolume::OnVolumeExit(Collider& other) {
    Collider* previous = _current;
    _current = &other;
    onExit.Raise();
    _current = previous;
}

}  // namespace cubeisles
