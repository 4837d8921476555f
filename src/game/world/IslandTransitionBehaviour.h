#pragma once
// The move from a cleared island to the next: a band grows from the old island's exit point to the new
// island's entry point, lined with pairs of firework bursts, then shrinks into the destination. The
// camera blend runs beside it (CameraBlendWatcher). The transition object is inactive between moves.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"

namespace cubeisles {

class GameObject;

/// The authored look and timing of the band between islands, with its defaults, and its parts.
struct IslandTransitionSettings {
    WeakRef<GameObject> _particles;           ///< parent of the spawned bursts
    WeakRef<GameObject> _scaleRoot;           ///< the band; its local Z scale is its length
    WeakRef<GameObject> _particleSpawnLeft;   ///< sideways offset (local X) and rotation of the left bursts
    WeakRef<GameObject> _particleSpawnRight;  ///< the same for the right bursts
    WeakRef<GameObject> _fireworkParticle;    ///< template of one burst (a ParticleBurst)
    Vector3 _defaultScale{1, 1, 1};           ///< the band's X and Y scale
    Ease _easing = Ease::InOutSine;           ///< over the whole band sequence
    float _reachDuration = 1.5f;
    float _cleanupDuration = 0.75f;
    float _cleanupDelay = 0.0f;
    float _fireworkSpacing = 14.0f;
};

/// Its authored values are its IslandTransitionSettings; a copy makes its own burst pool.
class IslandTransitionBehaviour : public Component, public IslandTransitionSettings {
    CUBEISLES_COMPONENT(IslandTransitionBehaviour)
public:
    using Settings = IslandTransitionSettings;

    /// The scheduler key of the firework routine; one runs at a time.
    static inline const std::string _fireworkRoutineName = "Fireworks";
    static constexpr int kFireworkPoolSize = 10;
    static constexpr float kFireworkInterval = 0.15f;  ///< game seconds between pairs
    static constexpr float kFireworkEndMargin = 5.0f;  ///< no burst this close to either end
    /// Raised as each pair of firework bursts goes off (the sound of the fireworks hangs here).
    static inline Event<> FireworksBurst;

    /// Runs the band and the fireworks from `start` to `end` (world positions); `onTransitionComplete`
    /// (optional) runs when the band has shrunk into `end`.
    void Transition(Vector3 start, Vector3 end, std::function<void()> onTransitionComplete = nullptr);
    /// Transition between two scene points, without a callback.
    void TestTransition(GameObject* start, GameObject* end);
    /// The band sequence is running.
    bool IsTransitioning() const { return _sequence.IsActive(); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void EnsurePool();
    Routine FireworkRoutine(Vector3 start, Vector3 end);
    void SpawnBurst(Vector3 base, GameObject* spawnPoint);

    Sequence _sequence;
    bool _poolCreated = false;
};

}  // namespace cubeisles
