#include "navigation/ContentAnimations.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

Tween ContentAnimations::PopIn(GameObject* view, std::function<void()> onDone) {
    // A close still shrinking the view would fight the pop-in for its scale.
    Tweens::KillTweensOf(view);
    view->SetLocalScale(Vector3::One() * HiddenScale);
    return TransformTweens::LocalScale(view, 1.0f, OpenDuration)
        .SetEase(Ease::OutBack)
        .OnComplete(std::move(onDone));
}

Tween ContentAnimations::ShrinkOut(GameObject* view, std::function<void()> onDone) {
    Tweens::KillTweensOf(view);
    return TransformTweens::LocalScale(view, HiddenScale, CloseDuration)
        .SetEase(Ease::InBack)
        .OnComplete(std::move(onDone));
}

void ContentAnimations::FadeInBackground(RectNode* background) {
    if (!background) return;
    // The node's alpha, not the image's colour: the managers remember and restore the colour.
    Tweens::KillTweensOf(background);
    WeakRef<RectNode> node(background);
    background->SetAlpha(0);
    Tweens::To([node] { return node ? node->Alpha() : 1.0f; },
               [node](float a) {
                   if (RectNode* n = node.Get()) n->SetAlpha(a);
               },
               1.0f, BackgroundFadeDuration)
        .SetEase(Ease::OutQuad)
        .SetRealTime()
        .SetTarget(background);
}

}  // namespace cubeisles
