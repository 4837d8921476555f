#include "game/world/AnimationController.h"

#include "game/world/IAnimation.h"
#include "platform/core/GameObject.h"

namespace cubeisles {

void AnimationController::Collect() {
    _animations.clear();
    for (const auto& component : GetGameObject()->Components())
        if (auto* animation = dynamic_cast<IAnimation*>(component.get())) _animations.push_back(animation);
    _collected = true;
}

void AnimationController::Awake() {
    Collect();
}

void AnimationController::OnEnable() {
    // Animations added after the controller (built in code) are picked up on the first show.
    if (!_collected || _animations.empty()) Collect();
    if (!_playOnActivate) return;
    for (IAnimation* animation : _animations) animation->Play();
}

void AnimationController::OnDisable() {
    for (IAnimation* animation : _animations) animation->Stop();
}

}  // namespace cubeisles
