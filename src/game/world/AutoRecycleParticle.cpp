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
    // Being recycled switches it off too (no hand-out left then), and within the step it may be handed
    // out again to a new user: only the hand-out that was switched off goes back.
    const std::uint64_t handOut = QorObjectPoolManager::HandOut(self.Get());
    CoroutineController::DoAfterFixedUpdate([self, handOut] {
        if (GameObject* object = self.Get(); object && QorObjectPoolManager::IsSpawned(object, handOut))
            QorObjectPoolManager::Recycle(object);
    });
}

void AutoRecycleParticle::RecycleIfSpawned() {
    GameObject* object = GetGameObject();
    if (QorObjectPoolManager::IsSpawned(object)) QorObjectPoolManager::Recycle(object);
}

}  // namespace cubeisles
