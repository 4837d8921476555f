#pragma once
// The loaded ball of a launcher. Once launched it is steered along its aimed path by setting its body's
// velocity every physics step; touching an island's exploder detonates it, and leaving play without
// detonating reports a miss. Its three static events drive the game loop.

#include <cstdint>

#include "game/world/LaunchPath.h"
#include "game/world/ProjectileSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Collider;
class GameObject;
class RigidBody;
struct Collision;

/// Its authored values are its ProjectileSettings plus the references to its parts.
class ProjectileBehaviour : public Component, public ProjectileSettings {
    CUBEISLES_COMPONENT(ProjectileBehaviour)
public:
    /// Raised by Launch.
    static inline Event<ProjectileBehaviour*> Launched;
    /// Raised once, when the projectile has touched an island and blasted it.
    static inline Event<ProjectileBehaviour*> Detonated;
    /// Raised once, when a launched projectile leaves play without having detonated.
    static inline Event<ProjectileBehaviour*> Missed;

    WeakRef<Collider> projectileCollider;  ///< the trigger that finds exploders
    WeakRef<GameObject> trailObject;       ///< shown only in flight
    WeakRef<RigidBody> rigid;              ///< the projectile's body
    std::uint32_t collisionLayers = 0;     ///< solid contacts with these layers stop the steering

    /// Starts the flight along `path`.
    void Launch(const Path& path);
    /// Called by the scene's out-of-play volumes: reports a miss unless it detonated, then removes it.
    void DisposeProjectile();

    const Path& GetPath() const { return _path; }
    bool IsLaunched() const { return _launched; }
    bool FollowsTrajectory() const { return _followTrajectory; }
    bool HasDetonated() const { return _detonatedVoxels; }
    bool HitObstacle() const { return _hitObstacle; }
    bool IsDisposing() const { return _isDisposing; }
    /// Physics seconds since the launch.
    float FlightTime() const { return _time; }

    static QorLog& Log();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Path _path;
    bool _launched = false;
    bool _followTrajectory = false;
    bool _detonatedVoxels = false;
    bool _hitObstacle = false;
    bool _isDisposing = false;
    float _time = 0;
    Vector3 _lastVelocity;
};

}  // namespace cubeisles
