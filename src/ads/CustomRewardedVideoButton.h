#pragma once
// A rewarded-video button that tells others when it becomes usable or not: the plain twin that a
// countdown element pauses with.

#include "ads/RewardedVideoButtonBehaviour.h"

namespace cubeisles {

class CustomRewardedVideoButton : public RewardedVideoButtonBehaviour {
    CUBEISLES_COMPONENT(CustomRewardedVideoButton)
public:
    CustomRewardedVideoButton() = default;

    /// Raised with the new enabled state, before the button itself changes.
    Event<bool> OnEnabledStatusChanged;

protected:
    void InternalEnable(bool enabled) override {
        OnEnabledStatusChanged.Raise(enabled);
        RewardedVideoButtonBehaviour::InternalEnable(enabled);
    }
};

}  // namespace cubeisles
