#pragma once
// Plays every animation on its object when the object is shown and stops them when it is hidden.

#include <vector>

#include "platform/core/Component.h"

namespace cubeisles {

class IAnimation;

/// Whether an animation controller plays its animations when its object is shown.
struct AnimationControllerSettings {
    bool _playOnActivate = true;
};

/// Its authored value is its AnimationControllerSettings; a copy collects the copy's animations.
class AnimationController : public Component, public AnimationControllerSettings {
    CUBEISLES_COMPONENT(AnimationController)

public:
    using Settings = AnimationControllerSettings;

    /// The animations on this object, collected when the controller was created.
    const std::vector<IAnimation*>& Animations() const { return _animations; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Collect();

    // Components of the same object: they live exactly as long as this one.
    std::vector<IAnimation*> _animations;
    bool _collected = false;
};

}  // namespace cubeisles
