#pragma once
// The prize machine's best crystal reward, previewed on the HUD: shown only while the machine has a
// crystal prize to preview.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;
class UiText;

class BestCoinRewardPreviewElement : public Component {
    CUBEISLES_COMPONENT(BestCoinRewardPreviewElement)
public:
    WeakRef<GameObject> _displayContainer;  ///< shown while there is a preview
    WeakRef<UiText> _crystalAmountText;     ///< the previewed amount

    BestCoinRewardPreviewElement() = default;
    BestCoinRewardPreviewElement(const BestCoinRewardPreviewElement& other) = default;

protected:
    void OnEnable() override;
};

}  // namespace cubeisles
