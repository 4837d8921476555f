#pragma once
// The authored strength of an island's blast, with its defaults: read from island content and held by
// the exploder component, so each value has one default in one place.

namespace cubeisles {

struct ExploderSettings {
    float upwardsModifier = 1.0f;    ///< how far below the blast point the impulse seems to come from
    float explosionRadius = 12.0f;   ///< metres; the impulse fades to nothing there
    float explosionForce = 14.0f;    ///< impulse at the blast point
    float explosionDamping = 0.12f;  ///< share of the projectile's velocity carried into each cube
};

}  // namespace cubeisles
