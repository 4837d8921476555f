/*
 * Acts on exit alone: entering is ignored, and a collider without an object is passed over before
 * anything is switched off or raised.
 */
#include "game/world/Deactivator.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace cubeisles {

void Deactivator::OnVolumeEnter(Collider&) {}

void Deactivator::OnVolumeExit(Collider& other) {
    GameObject* object = other.GetGameObject();
    if (!object) return;
    if (_overrideDefaultBehaviour) object->SetActive(false);
    Deactivating.Raise(object);
}

}  // namespace cubeisles
