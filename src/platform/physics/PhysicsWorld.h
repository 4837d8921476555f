#pragma once
// The physics world: owns the simulation behind every RigidBody and Collider and steps it for the frame
// loop (IPhysicsStepper). Created on first use, it registers itself with the frame loop; an engine reset
// drops every body and starts an empty simulation. Game code rarely needs it beyond the gravity.

#include <cstdint>
#include <memory>

#include "platform/core/FrameLoop.h"
#include "platform/core/Math.h"

namespace cubeisles {

namespace physics {
class Backend;
}

/// Counts for tests and diagnostics. Stats() walks the whole simulation; the step never does.
struct PhysicsStats {
    int Bodies = 0;                 ///< rigid bodies in the simulation
    int AwakeBodies = 0;            ///< bodies that are not asleep
    int DynamicBodies = 0;          ///< bodies that are not kinematic
    int SleepingDynamicBodies = 0;  ///< dynamic bodies asleep: resting where the simulation left them
    int CollisionObjects = 0;       ///< everything in the simulation: bodies, static colliders, triggers
    int OverlappingPairs = 0;       ///< broadphase pairs (boxes that overlap and whose layers collide)
    int TouchingManifolds = 0;      ///< pairs with contact points
    int SolverManifolds = 0;        ///< touching solid pairs with an awake body: what the solver works on
    int MovedLastStep = 0;          ///< bodies whose motion the last step wrote back to their objects
    int TeleportedLastSync = 0;     ///< bodies and colliders the last sync moved to their objects' transforms
    int TrackedContacts = 0;        ///< pairs followed for trigger and contact callbacks
};

/// When bodies fall asleep. Bodies touching one another sleep together, once each has been calm for the
/// time: in a heap of debris one cube rocking on an edge holds all of them awake, so the time is short.
struct PhysicsSleepSettings {
    float LinearThreshold = 0.8f;   ///< m/s below which a body counts as calm
    float AngularThreshold = 1.0f;  ///< rad/s, the same for turning
    float CalmSeconds = 1.0f;       ///< how long a body must be calm before it may sleep
    /// Whether a velocity set on a body about to sleep wakes it however slow it is. Off: game code that
    /// scales a velocity every step (damping) lets resting bodies sleep.
    bool AnyMotionWakes = false;
};

class PhysicsWorld : public IPhysicsStepper {
public:
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The one world; made on first use and never destroyed (components may outlive static teardown).
    static PhysicsWorld& Instance();

    void SyncTransforms() override;
    void Step(float dt) override;
    void DispatchCallbacks() override;

    /// Metres per second squared; (0, -9.81, 0) unless changed. Applies to every body at once.
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    /// Whether a trigger pair of boxes or spheres is found by an exact overlap test (true unless changed)
    /// or by Bullet's full contact generation, the cost of which benchmarks measure against. Pairs that
    /// meet after the change take it.
    bool ExactTriggerOverlap() const;
    void SetExactTriggerOverlap(bool exact);

    /// Thresholds apply to bodies that join the simulation after the change, the rest at once.
    const PhysicsSleepSettings& SleepSettings() const;
    void SetSleepSettings(const PhysicsSleepSettings& settings);

    PhysicsStats Stats() const;

    /// The Bullet side, for the physics components; not for game code.
    physics::Backend& Internals() { return *_backend; }

private:
    PhysicsWorld();
    std::unique_ptr<physics::Backend> _backend;
};

}  // namespace cubeisles
