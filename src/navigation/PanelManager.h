#pragma once
// Shows the full-screen panels (the HUD, the customization panel), one at a time. A change of panels
// closes the active one with its transition, holds popups back, and opens the next one a physics step
// after the old one has closed.

#include <memory>
#include <string>

#include "navigation/ContentManagerBase.h"
#include "navigation/NavigationType.h"
#include "navigation/PanelParams.h"
#include "navigation/PanelView.h"

namespace cubeisles {

class UiImage;

/// What a panel manager is given when it is authored, over its content manager's record.
struct PanelManagerSettings {
    /// The full-screen cover of the crossfade.
    WeakRef<UiImage> FadeInOutBackgroundImage;
    /// Not used.
    bool IsBlocked = false;
    QorLog Log{"PanelManager", DebugLevels::Info};  ///< level Info
};

class PanelManager : public ContentManagerBase, public PanelManagerSettings {
    CUBEISLES_COMPONENT(PanelManager)
public:
    using Settings = PanelManagerSettings;
    using SettingsParent = ContentManagerBase;
    using PanelManagerSettings::Log;

    PanelManager() = default;

    /// The last panel view that closed.
    WeakRef<PanelView> PreviousPanelView;

    /// The active view as a panel; none when no panel is active.
    PanelView* ActivePanelView() const;

    PanelView* Open(const std::string& contentType, NavigationType navigationType = NavigationType::Queue,
                    PanelTransitionType panelTransitionType = PanelTransitionType::None);
    /// Sets the record's transition, then opens.
    PanelView* Open(const std::shared_ptr<PanelParams>& panelParams, PanelTransitionType panelTransitionType);
    /// Opens a panel; refused (none, with an error) while another is active and the record has no
    /// transition.
    PanelView* Open(const std::shared_ptr<PanelParams>& panelParams);
    /// Sets the record's transition, then changes.
    void ChangePanel(const std::shared_ptr<PanelParams>& panelParams,
                     PanelTransitionType panelTransitionType);
    /// Replaces the active panel (nothing when it is the one asked for); popups wait until the new one
    /// has opened.
    void ChangePanel(const std::shared_ptr<PanelParams>& panelParams);
    /// The panel view of a content type; none when undefined.
    PanelView* GetPanelView(const std::string& contentType);
    /// Closes the active panel with its closing transition.
    void Close() override;
    void ContentClosed(bool isSuccess) override;

protected:
    void RemapReferences(const ReferenceMap& copies) override;
};

}  // namespace cubeisles
