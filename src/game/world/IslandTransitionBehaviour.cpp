/*
 * Two independent runs make up one move: a tween sequence stretches, flips and shrinks the band,
 * while a named routine sets off the bursts. Transition starts both and leaves them to proceed
 * without waiting for each other. The sequence ends by deactivating the object, and OnDisable then
 * stops a firework routine that is still going. Length and burst positions are measured along
 * world Z, so the destination is expected at a greater Z than the start.
 */
#include "game/world/IslandTransitionBehaviour.h"

#include "game/config/GameConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/render/ParticleBurst.h"
#include "platform/tween/TransformTweens.h"
#include "runtime/CoroutineController.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

void IslandTransitionBehaviour::Start() {
    EnsurePool();
}

// Called from both Start and Transition, so whichever comes first makes the pool. Without a
// template the flag stays false and a later call tries again.
void IslandTransitionBehaviour::EnsurePool() {
    if (_poolCreated || !_fireworkParticle) return;
    QorObjectPoolManager::CreatePool(_fireworkParticle.Get(), kFireworkPoolSize);
    _poolCreated = true;
}

// The config values replace the authored timings and spacing at each enabling.
void IslandTransitionBehaviour::OnEnable() {
    const GameConfig& config = GameConfig::Instance();
    _reachDuration = config.ITTransitionTime;
    _cleanupDuration = config.ITClenaupTime;
    _cleanupDelay = config.ITCleanupDelay;
    _fireworkSpacing = config.ITFireworkSpacing;
}

void IslandTransitionBehaviour::OnDisable() {
    if (CoroutineController::IsCoroutineRunning(_fireworkRoutineName))
        CoroutineController::StopCoroutine(_fireworkRoutineName);
}

void IslandTransitionBehaviour::OnDestroy() {
    if (_sequence.IsActive()) _sequence.Kill();
    if (_poolCreated && _fireworkParticle) QorObjectPoolManager::DestroyAll(_fireworkParticle.Get());
    _poolCreated = false;
}

void IslandTransitionBehaviour::TestTransition(GameObject* start, GameObject* end) {
    if (!start || !end) return;
    Transition(start->Position(), end->Position());
}

void IslandTransitionBehaviour::Transition(Vector3 start, Vector3 end,
                                           std::function<void()> onTransitionComplete) {
    GameObject* self = GetGameObject();
    if (_sequence.IsActive()) _sequence.Kill();
    self->SetActive(true);
    EnsurePool();
    self->SetPosition(start);
    GameObject* band = _scaleRoot.Get();
    if (band) {
        band->SetPosition(start);
        band->SetLocalScale({_defaultScale.x, _defaultScale.y, 0});
        // The previous run left the band turned by 180 degrees.
        band->SetRotation(Quaternion{});
    }

    WeakRef<GameObject> selfRef = self;
    WeakRef<GameObject> bandRef = band;
    _sequence = Sequence::Create();
    // With start Z 10 and end Z 40 the Z scale grows to 30. Moving the band to 40 and turning it
    // round covers the same stretch from the other end, so shrinking to 0 draws it into the
    // destination.
    _sequence
        .Append(TransformTweens::LocalScaleZ(band, end.z - start.z, _reachDuration).SetEase(Ease::Linear))
        .AppendCallback([bandRef, end] {
            // From here the band is anchored at the destination and shrinks towards it.
            if (GameObject* b = bandRef.Get())
                b->SetPositionAndRotation(end, Quaternion::AngleAxis(180, Vector3::Up()));
        })
        .AppendInterval(_cleanupDelay)
        .Append(TransformTweens::LocalScaleZ(band, 0.0f, _cleanupDuration).SetEase(Ease::Linear))
        .AppendCallback([selfRef, done = std::move(onTransitionComplete)] {
            // Deactivation comes before the callback, which may itself start the next transition
            // and needs the object left active.
            if (GameObject* s = selfRef.Get()) s->SetActive(false);
            if (done) done();
        })
        .SetEase(_easing);

    // A transition that starts while the last one's fireworks still run gets none of its own.
    CoroutineController::StartCoroutine(FireworkRoutine(start, end), _fireworkRoutineName, false);
}

Routine IslandTransitionBehaviour::FireworkRoutine(Vector3 start, Vector3 end) {
    WeakRef<IslandTransitionBehaviour> self = this;
    // Over a distance of 40 with spacing 14, pairs go off at 5, 19 and 33; a distance of 10 or
    // less gets none. The spacing must be positive for the loop to end.
    for (float z = kFireworkEndMargin; start.z + z < end.z - kFireworkEndMargin;) {
        // Looked up anew after every pause, since the component may be destroyed meanwhile.
        IslandTransitionBehaviour* me = self.Get();
        if (!me) co_return;
        const Vector3 base = start + Vector3::Forward() * z;
        me->SpawnBurst(base, me->_particleSpawnLeft.Get());
        me->SpawnBurst(base, me->_particleSpawnRight.Get());
        FireworksBurst.Raise();
        z += me->_fireworkSpacing;
        Wait pause = Wait::GameSeconds(kFireworkInterval);
        co_yield pause;
    }
}

void IslandTransitionBehaviour::SpawnBurst(Vector3 base, GameObject* spawnPoint) {
    GameObject* original = _fireworkParticle.Get();
    if (!original) return;
    // A marker at local X 0.3 puts the burst 3 units to the right; without a marker it sits on the
    // centre line, unrotated.
    const float offset = spawnPoint ? spawnPoint->LocalPosition().x * 10.0f : 0.0f;
    const Quaternion rotation = spawnPoint ? spawnPoint->Rotation() : Quaternion{};
    GameObject* copy = QorObjectPoolManager::Spawn(original, _particles.Get());
    if (!copy) return;
    copy->SetPositionAndRotation(base + Vector3::Right() * offset, rotation);
    if (auto* burst = copy->GetComponent<ParticleBurst>()) {
        // A pooled copy may still hold its earlier burst, so it is restarted.
        burst->Stop();
        burst->Play();
    }
}

void IslandTransitionBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_particles);
    copies.Remap(_scaleRoot);
    copies.Remap(_particleSpawnLeft);
    copies.Remap(_particleSpawnRight);
    copies.Remap(_fireworkParticle);
}

}  // namespace cubeisles
