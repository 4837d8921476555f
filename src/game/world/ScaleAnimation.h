#pragma once
// Grows and shrinks its object through authored steps: each step tweens the local scale to a value, or
// by it when relative.

#include "game/world/SequenceAnimation.h"

namespace cubeisles {

class ScaleAnimation : public SequenceAnimation {
    CUBEISLES_COMPONENT(ScaleAnimation)

public:
    ScaleAnimation() = default;

protected:
    Tween MakeStep(const SequenceEntry& entry) override;
};

}  // namespace cubeisles
