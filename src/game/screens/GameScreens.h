#pragma once
// Puts the game's screens into the navigation scene in one call: the HUD, the victory and game-over
// popups, and (through a GameBaseUiController) the framework's shared popups and overlays. Call it once
// after QorNavigation::Create().

namespace cubeisles {

class GameBaseUiController;

class GameScreens {
public:
    /// Adds every game view definition to the scene's managers; returns the shared screens' controller
    /// (on a root object "GameBaseUiController"), or none without a navigation scene.
    static GameBaseUiController* AddDefinitions();
};

}  // namespace cubeisles
