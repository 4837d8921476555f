#pragma once
// A sample panel: a title chip under the HUD row and three pill buttons above the launcher. POPUP
// registers the information popup, LOADING shows the loading overlay for a moment, SWITCH changes to the
// other sample panel with a crossfade.

#include <string>

#include "navigation/PanelView.h"

namespace cubeisles {

class RectNode;

/// What a sample panel is given when it is built.
struct SamplePanelSettings {
    /// The panel SWITCH changes to.
    std::string OtherPanel;
};

class SamplePanel : public PanelView, public SamplePanelSettings {
    CUBEISLES_COMPONENT(SamplePanel)
public:
    using Settings = SamplePanelSettings;
    using SettingsParent = PanelView;

    /// Seconds of real time the LOADING button keeps the overlay up.
    static constexpr float LoadingSeconds = 1.5f;

    SamplePanel() = default;

    /// Builds the panel's layout under `layer`.
    static SamplePanel* Build(RectNode* layer, const std::string& title, const std::string& otherPanel);

    void ShowPopup();
    void ShowLoading();
    void Switch();
};

}  // namespace cubeisles
