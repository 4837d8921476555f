#pragma once
// Draws the eye to an icon: every so often it wobbles a few times about its centre, for as long as it is
// enabled.

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace cubeisles {

class ShakeAnimationBehaviour : public Component {
    CUBEISLES_COMPONENT(ShakeAnimationBehaviour)
public:
    static constexpr float kAngle = 10;           ///< degrees of one wobble
    static constexpr float kStepDuration = 0.1f;  ///< seconds of one swing
    static constexpr int kSwings = 3;             ///< swings per burst
    static constexpr float kDelay = 1.5f;         ///< seconds of stillness before a burst

    ShakeAnimationBehaviour() = default;
    ShakeAnimationBehaviour(const ShakeAnimationBehaviour& other) : Component(other) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence _sequence;
};

}  // namespace cubeisles
