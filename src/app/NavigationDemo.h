#pragma once
// The navigation layer in the demonstration (--demo): the navigation scene with the sample screens, a
// panel sliding in, the loading overlay for a moment, then two popups in line (the reward popup, and the
// information popup once the first has closed).

namespace cubeisles {

class QorNavigation;

/// Seconds of real time the demonstration's timeline takes.
struct NavigationDemoTimes {
    static constexpr float LoadingCloses = 0.8f;   ///< the loading overlay goes
    static constexpr float PopupsRegister = 0.9f;  ///< the two popups join the wait list
};

/// Adds the game's loading overlay to the scene's overlay manager under the sample content type.
void AddSampleLoadingOverlay();

/// Builds the navigation demonstration into the active scene, over whatever is there. Call it once,
/// after the demonstration's world and UI are built.
QorNavigation* AddNavigationDemo();

}  // namespace cubeisles
