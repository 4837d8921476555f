#pragma once
// The engine demonstration (--demo): a floating block of 1,000 coloured cubes seen from behind and
// above a launcher, sky and fog, a smaller island further ahead. A click (or drag and release) fires
// the ball along the aim markers; a key blasts the block at once; R rebuilds it.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace cubeisles {

class DemoScene {
public:
    /// Builds the scene into the active scene and returns its root; with `autoplay` the built-in player
    /// fires half a second after the scene starts (and again after each rebuild).
    static GameObject* Build(bool autoplay = false);
    /// Where the block's face towards the launcher is centred: the natural point of impact.
    static Vector3 ImpactPoint();
};

/// Blows the demonstration block apart from `centre`: every cube flies off, spinning, and falls to
/// the stage field.
void ExplodeDemo(Vector3 centre);

}  // namespace cubeisles
