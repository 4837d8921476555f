#pragma once
// The ball wears the selected skin: the session puts the skin's look on the loaded projectile of the
// island being played when a stage starts and whenever the selection changes. Without customizations
// (no game-wide skin controller) the ball keeps its authored look.

namespace cubeisles {

class IslandBehaviour;

struct BallSkin {
    /// Puts the selected skin on the island's loaded ball; nothing without a selection or a ball.
    static void ApplySelected(IslandBehaviour* island);
};

}  // namespace cubeisles
