#pragma once
// The navigation scene: three canvases stacked in sorting order, each carrying its manager and what
// the manager needs around its views. Panels at the bottom with the crossfade cover over them; popups
// above with their dimming background and input blocker under the popup's own canvas; the overlay on
// top over a background that always swallows touches. This is where the navigation layer's look is set
// (the cover and dim colours); the views themselves are added as definitions to the managers.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class OverlayManager;
class PanelManager;
class PopupManager;

/// Where the navigation scene sits among the other canvases, and its colours.
struct NavigationLayout {
    int PanelOrder = 100;  ///< popups sort at +100 (their canvases at +105), the overlay at +200
    Color CoverColor = Color::Hex(0x1B2140);             ///< what a crossfade fades through
    Color DimColor = Color(0.06f, 0.08f, 0.18f, 0.55f);  ///< the world behind popups and overlays
};

class QorNavigation : public Component {
    CUBEISLES_COMPONENT(QorNavigation)
public:
    QorNavigation() = default;
    QorNavigation(const QorNavigation& other) : Component(other) {}

    WeakRef<PanelManager> Panels;
    WeakRef<PopupManager> Popups;
    WeakRef<OverlayManager> Overlays;

    /// Builds the navigation scene into the active scene as a root object "Navigation".
    static QorNavigation* Create(const NavigationLayout& layout = {});
};

}  // namespace cubeisles
