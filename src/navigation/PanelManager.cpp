/*
 * Opens full-screen panels one at a time and swaps one for another. ChangePanel tells the outgoing
 * view which transition comes next, holds popups back and leaves the opening to CloseAndDo, which
 * runs it after the close, or at once when nothing is active. Open prepares the record, makes the
 * view active through Initialize and starts its transition with OpenPanel. Records are modified in
 * place, so a caller that keeps one sees the transition set here.
 */
#include "navigation/PanelManager.h"

#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

void PanelManager::RemapReferences(const ReferenceMap& copies) {
    ContentManagerBase::RemapReferences(copies);
    copies.Remap(FadeInOutBackgroundImage);
}

PanelView* PanelManager::ActivePanelView() const {
    return dynamic_cast<PanelView*>(ActiveView.Get());
}

PanelView* PanelManager::GetPanelView(const std::string& contentType) {
    return dynamic_cast<PanelView*>(GetView(contentType));
}

PanelView* PanelManager::Open(const std::string& contentType, NavigationType navigationType,
                              PanelTransitionType panelTransitionType) {
    return Open(std::make_shared<PanelParams>(contentType, navigationType, panelTransitionType));
}

PanelView* PanelManager::Open(const std::shared_ptr<PanelParams>& panelParams,
                              PanelTransitionType panelTransitionType) {
    // A missing record is passed on as it is, and the overload below reports it.
    if (panelParams) panelParams->TransitionType = panelTransitionType;
    return Open(panelParams);
}

PanelView* PanelManager::Open(const std::shared_ptr<PanelParams>& panelParams) {
    if (!panelParams) {
        Initialize(panelParams);  // reports the missing record
        return nullptr;
    }
    // The transition decides whether an open may go ahead over an active view. Open("InGamePanel")
    // defaults to None and is refused while one is active; the same call with Slide carries on.
    if (ContentBase* active = ActiveView.Get();
        active && panelParams->TransitionType == PanelTransitionType::None) {
        Log.Error(active->ContentType + " is ALREADY opened. Close it or use ChangePanel");
        return nullptr;
    }
    Log.Debug("Opening Panel: " + panelParams->ContentType);
    // Set for every transition, and before OpenPanel, so that the view has the cover at hand when
    // it starts a crossfade.
    panelParams->TransitionImage = FadeInOutBackgroundImage;
    ContentBase* view = Initialize(panelParams);
    if (!view) return nullptr;
    auto* panel = dynamic_cast<PanelView*>(view);
    if (!panel) {
        // Only a panel view can run a panel's transitions; leave nothing half active.
        Log.Error(panelParams->ContentType + " is NOT a panel view!");
        // Initialize has already made the view active, and leaving it so would make later opens
        // without a transition fail.
        ActiveParams.reset();
        ActiveView.Reset();
        return nullptr;
    }
    panel->OpenPanel(panelParams);
    return panel;
}

void PanelManager::ChangePanel(const std::shared_ptr<PanelParams>& panelParams,
                               PanelTransitionType panelTransitionType) {
    if (panelParams) panelParams->TransitionType = panelTransitionType;
    ChangePanel(panelParams);
}

void PanelManager::ChangePanel(const std::shared_ptr<PanelParams>& panelParams) {
    if (!panelParams) {
        Initialize(panelParams);  // reports the missing record
        return;
    }
    PanelView* active = ActivePanelView();
    // Checked before anything is changed: asking for the panel already active neither closes it
    // nor holds popups back.
    if (active && active->ContentType == panelParams->ContentType) return;
    // Has to be set before CloseAndDo, which starts the close in which the outgoing panel uses it.
    if (active) active->NextTransitionType = panelParams->TransitionType;
    // Turned off before the close begins, so that no popup opens in the gap between the two
    // panels. When the new panel opens, the flag is not restored here.
    if (PopupManager* popups = Nav::Popup()) popups->ShouldOpenPopup = false;
    Log.Debug("Changing Panel To: " + panelParams->ContentType);
    // The action may run after a delay, so the manager is held weakly, while the captured shared
    // pointer keeps the record alive until then.
    WeakRef<PanelManager> self(this);
    CloseAndDo([self, panelParams] {
        PanelManager* manager = self.Get();
        if (!manager) return;
        // A panel that cannot open must not hold every popup back for good.
        if (!manager->Open(panelParams))
            if (PopupManager* popups = Nav::Popup()) popups->ShouldOpenPopup = true;
    });
}

void PanelManager::Close() {
    ContentManagerBase::Close();
    // Looked up only after the base has raised Closing, since a listener may have changed what is
    // active.
    if (PanelView* panel = ActivePanelView()) {
        Log.Debug("Closing Panel: " + panel->ContentType);
        panel->ClosePanel();
    }
}

void PanelManager::ContentClosed(bool isSuccess) {
    if (PanelView* panel = ActivePanelView()) {
        // Remembered before the base call, while the closing panel can still be reached through
        // ActiveView.
        PreviousPanelView = panel;
        Log.Debug("Panel Closed: " + panel->ContentType);
    }
    ContentManagerBase::ContentClosed(isSuccess);
}

}  // namespace cubeisles
