#include "game/world/AutoRecycleParticle.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleBurst.h"
#include "runtime/CoroutineController.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

ParticleBurst* AutoRecycleParticle::Particle() const {
    if (ParticleBurst* particle = _particle.Get()) return particle;
    return GetGameObject()->GetComponent<ParticleBurst>();
}

void AutoRecycleParticle::SetParticle(ParticleBurst* particle) {
    _particle = particle;
}

void AutoRecycleParticle::OnEnable() {
    _wasPlaying = false;
}

void AutoRecycleParticle::Update() {
    ParticleBurst* particle = Particle();
    if (!particle) return;
    const bool playing = particle->IsPlaying();
    // "Stopped" means it played and has now finished, not that it has not been started yet.
    if (_wasPlaying && !playing) {
        _wasPlaying = false;
        RecycleIfSpawned();
        return;
    }
    _wasPlaying = playing;
}

void AutoRecycleParticle::OnDisable() {
    WeakRef<GameObject> self = GetGameObject();
    CoroutineController::DoAfterFixedUpdate([self] {
        // Being recycled switches it off too; only a copy still handed out goes back.
        if (GameObject* object = self.Get(); object && QorObjectPoolManager::IsSpawned(object))
            QorObjectPoolManager::Recycle(object);
    });
}

void AutoRecycleParticle::RecycleIfSpawned() {
    GameObject* object = GetGameObject();
    if (QorObjectPoolManager::IsSpawned(object)) QorObjectPoolManager::Recycle(object);
}

}  // namespace cubeisles
