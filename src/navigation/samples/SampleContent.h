#pragma once
// The sample screens of the navigation layer, shown by the demonstration (`cubeisles --demo`): two
// panels, a reward popup and an information popup, under their content types. The demonstration also
// shows the game's loading overlay, which lives with the game's screens; its content type is named here.

namespace cubeisles {

struct SampleContent {
    static constexpr const char* Panel = "SamplePanel";
    static constexpr const char* OtherPanel = "SampleOtherPanel";
    static constexpr const char* RewardPopup = "SamplePopup";
    static constexpr const char* InfoPopup = "SampleInfoPopup";
    static constexpr const char* LoadingOverlay = "LoadingOverlay";

    /// Adds the sample panels and popups to the scene's managers (Nav), in the "Default" variation.
    static void AddDefinitions();
};

}  // namespace cubeisles
