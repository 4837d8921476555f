#pragma once
// The overlay the ad manager opens when a rewarded video was asked for and none can be shown: a card
// saying so, with an OK button to dismiss it. Its close button and the container around it show only
// while the overlay is fully open.

#include "navigation/OverlayView.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;
class OverlayManager;
class RectNode;

class AdsNotReadyOverlay : public OverlayView {
    CUBEISLES_COMPONENT(AdsNotReadyOverlay)
public:
    /// The content type it is registered under.
    static constexpr const char* ContentTypeName = "AdsNotReadyOverlay";

    AdsNotReadyOverlay() = default;

    /// What holds the close button; shown and hidden with it.
    WeakRef<GameObject> _closeButtonContainer;

    /// Shows or hides the close-button container, then the button itself.
    void SetCloseButtonVisibility(bool visible) override;

    /// Builds the view under an overlay manager's content layer.
    static AdsNotReadyOverlay* Build(RectNode* layer);
    /// Adds the view's definition to the overlay manager (in the "Default" variation).
    static void Register(OverlayManager& overlays);
};

}  // namespace cubeisles
