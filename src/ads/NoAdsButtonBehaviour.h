#pragma once
// The button that offers to remove ads: it shows only while ads are on for the player (the "Ads" record
// and not VIP), and a press without a connection opens the no-internet overlay instead of doing its work.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class Button;

struct NoAdsButtonSettings {
    /// What a press does when there is a connection; nothing unless set.
    std::function<void()> OnClickHandler = [] {};
};

/// A copy keeps the click handler and starts with no subscriptions.
class NoAdsButtonBehaviour : public Component, public NoAdsButtonSettings {
    CUBEISLES_COMPONENT(NoAdsButtonBehaviour)
public:
    using Settings = NoAdsButtonSettings;
    NoAdsButtonBehaviour() = default;

    /// Shows the button exactly while ads are active.
    void Evaluate();
    /// Whether the button shows.
    bool IsShown() const { return _shown; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void OnClicked();

    bool _shown = true;
    WeakRef<Button> _button;
    Subscription _clickToken, _adsToken, _vipToken;
};

}  // namespace cubeisles
