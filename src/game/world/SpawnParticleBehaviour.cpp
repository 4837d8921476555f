/*
 * Polls the burst each frame and recycles the object on the first update that finds it stopped
 * after being seen playing, so a burst that has not begun keeps its object.
 */
#include "game/world/SpawnParticleBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleBurst.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

void SpawnParticleBehaviour::Update() {
    ParticleBurst* burst = GetGameObject()->GetComponent<ParticleBurst>();
    if (!burst) return;
    if (burst->IsPlaying()) {
        _played = true;
        return;
    }
    if (!_played) return;
    _played = false;
    QorObjectPoolManager::Recycle(GetGameObject());
}

}  // namespace cubeisles
