#pragma once
// The way in to the three managers of the navigation scene: Nav::Panel(), Nav::Popup(),
// Nav::Overlay(). Each is found in the active scene on first use and kept (weakly, so a destroyed
// manager is looked up again).

namespace cubeisles {

class OverlayManager;
class PanelManager;
class PopupManager;

class Nav {
public:
    /// The scene's panel manager; none when the scene has none.
    static PanelManager* Panel();
    /// The scene's popup manager; none when the scene has none.
    static PopupManager* Popup();
    /// The scene's overlay manager; none when the scene has none.
    static OverlayManager* Overlay();
};

}  // namespace cubeisles
