#pragma once
// The sample screens of the navigation layer, shown by the demonstration (`cubeisles --demo`): two
// panels, a reward popup, an information popup and the loading overlay, under their content types.

namespace cubeisles {

struct SampleContent {
    static constexpr const char* Panel = "SamplePanel";
    static constexpr const char* OtherPanel = "SampleOtherPanel";
    static constexpr const char* RewardPopup = "SamplePopup";
    static constexpr const char* InfoPopup = "SampleInfoPopup";
    static constexpr const char* LoadingOverlay = "LoadingOverlay";

    /// Adds the sample definitions to the scene's managers (Nav), in the "Default" variation.
    static void AddDefinitions();
};

}  // namespace cubeisles
