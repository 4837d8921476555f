#pragma once
// What an animation component offers the AnimationController: play its sequence, stop it.

namespace cubeisles {

class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

}  // namespace cubeisles
