#pragma once
// Turns its object through authored steps: each step tweens the local rotation to Euler angles, or by
// them when relative.

#include "game/world/SequenceAnimation.h"

namespace cubeisles {

class RotateAnimation : public SequenceAnimation {
    CUBEISLES_COMPONENT(RotateAnimation)

public:
    RotateAnimation() = default;

protected:
    Tween MakeStep(const SequenceEntry& entry) override;
};

}  // namespace cubeisles
