#pragma once
// Holds an island's cube bodies frozen until the projectile detonates, then unfreezes them and blows them
// apart: the projectile's momentum carried on, plus an explosion impulse that fades with distance. It
// acts on a pooled body only while the hand-out it was given with lasts: a cube that has gone back to the
// pool and out to the next island is that island's.

#include <cstdint>
#include <vector>

#include "game/world/ExploderSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class RigidBody;

/// Its authored values are its ExploderSettings; a copy takes those and starts with no bodies.
class RigidbodyExploder : public Component, public ExploderSettings {
    CUBEISLES_COMPONENT(RigidbodyExploder)

public:
    /// Fastest turn of a cube, radians per second: a blasted island tumbles without spinning into a blur.
    static constexpr float kMaxAngularVelocity = 5.0f;
    /// Height of the stage field's underside in the island's frame (the parent of this object). A cube
    /// wholly below it can land on nothing any more: it falls on, seen as before, but stops meeting solid
    /// colliders until the island's volumes let it go.
    static constexpr float kFieldUnderside = -1.0f;

    /// Copies take the authored settings only: the bodies are handed over at runtime.
    using Settings = ExploderSettings;

    /// The bodies this exploder was given (gone ones read as none); see ControlledBody.
    const std::vector<WeakRef<RigidBody>>& Rigidbodies() const { return rigidbodies; }
    /// The body given at `index` while this exploder still acts on it: it exists and, when it came from
    /// the pool, has not gone back since.
    RigidBody* ControlledBody(std::size_t index) const;
    /// Takes over the bodies and freezes them: kinematic, no gravity, every axis held, asleep.
    void Initialize(const std::vector<RigidBody*>& rigidBodies);
    /// Frees every body, carries the source's velocity (× explosionDamping) into it, then applies the
    /// explosion impulse around `explosionPosition`, where a ParticleBurst on this object is fired; a
    /// BlobShadow under this object is switched off (Initialize switches it back on).
    void Explode(Vector3 explosionPosition, const RigidBody* explosionSource);
    /// Only the explosion impulse.
    void Explode(Vector3 explosionPosition);
    /// Whether Explode has run since the last Initialize.
    bool HasExploded() const { return _exploded; }

    /// Authoring: takes every rigid body under this object.
    void SetRigidbodies();
    /// Authoring: spreads those bodies over "Voxel", "Voxel2", "Voxel3" in turn.
    void DistributeVoxelsToLayers();

protected:
    void FixedUpdate() override;

private:
    std::vector<WeakRef<RigidBody>> rigidbodies;
    std::vector<std::uint64_t> _handOuts;  ///< the pool's hand-out of each body's object (0: not pooled)
    bool _exploded = false;
    std::size_t _falling = 0;  ///< bodies taken out of solid contacts since the blast
};

}  // namespace cubeisles
