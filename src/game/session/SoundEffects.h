#pragma once
// The game's sounds for what happens in play, played where the game already announces it: the ball's
// launch and blast (louder the more cubes the blast reaches), blasted cubes hitting the ground, the
// fireworks of the transition, a collected key, a pressed button, and the stings of the victory and
// game-over popups. The counters and flying crystals of the screens play their own ticks. Nothing here
// draws from the shared random source or changes play, so a run's event log is the same with or
// without sound.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class ProjectileBehaviour;
class RigidbodyExploder;

class SoundEffects : public Component {
    CUBEISLES_COMPONENT(SoundEffects)
public:
    /// Game seconds after a blast during which cubes hitting the ground are listened for.
    static constexpr float kLandingWatchSeconds = 4.0f;
    /// A cube counts as landing when its fall of at least this speed (m/s) is stopped or turned.
    static constexpr float kLandingSpeed = 2.5f;
    /// Cubes the blast must reach for the loudest boom; fewer give a quieter one, down to kQuietBlast.
    static constexpr int kLoudBlastCubes = 300;
    static constexpr float kQuietBlast = 0.4f;

    SoundEffects() = default;
    SoundEffects(const SoundEffects& other) : Component(other) {}

    /// The blast's volume for `cubesReached` cubes.
    static float BlastVolume(int cubesReached);
    /// How many cubes of `exploder` the blast at `point` reaches (inside its explosion radius).
    static int CubesReached(const RigidbodyExploder& exploder, Vector3 point);

protected:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    void OnDetonated(ProjectileBehaviour* projectile);
    void SubscribeToPopups();

    Subscription _launched, _detonated, _key, _fireworks, _button, _popupOpened;
    WeakRef<RigidbodyExploder> _landing;  ///< the blasted island whose cubes are listened to
    std::vector<float> _fallSpeed;        ///< each body's downward speed at the last step
    float _landingWatch = 0;              ///< game seconds of listening left
};

}  // namespace cubeisles
