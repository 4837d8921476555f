/*
 * Switches its own object on and off by comparing content type names with the one it was set up
 * with. Awake subscribes to the opened and closed events of the panel, popup and overlay managers,
 * then one deferred check sets the starting state from the views active at that moment. From then
 * on the events alone drive it, until OnDestroy releases the subscriptions.
 */
#include "game/screens/ObjectPreview3DBehaviour.h"

#include "navigation/ContentBase.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/UiImage.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

void ObjectPreview3DBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_previewCamera);
}

bool ObjectPreview3DBehaviour::IsContentActive() const {
    ContentManagerBase* managers[] = {Nav::Panel(), Nav::Popup(), Nav::Overlay()};
    for (ContentManagerBase* manager : managers) {
        ContentBase* view = manager ? manager->ActiveView.Get() : nullptr;
        if (view && view->ContentType == _activeWithContent) return true;
    }
    return false;
}

void ObjectPreview3DBehaviour::Awake() {
    WeakRef<ObjectPreview3DBehaviour> self(this);
    ContentManagerBase* managers[] = {Nav::Panel(), Nav::Popup(), Nav::Overlay()};
    int slot = 0;
    for (ContentManagerBase* manager : managers) {
        if (!manager) {
            // Each manager owns two slots, opened then closed, so three managers fill the six
            // tokens. A missing one leaves its pair empty.
            slot += 2;
            continue;
        }
        // The callback holds a weak reference, so an event raised after the preview is gone does
        // nothing.
        _tokens[slot++] = manager->Opened.Subscribe([self](const std::string& type) {
            ObjectPreview3DBehaviour* p = self.Get();
            if (p && type == p->_activeWithContent) p->GetGameObject()->SetActive(true);
        });
        _tokens[slot++] = manager->Closed.Subscribe([self](const std::string& type) {
            ObjectPreview3DBehaviour* p = self.Get();
            if (p && type == p->_activeWithContent) p->GetGameObject()->SetActive(false);
        });
    }
    // One physics step, so that a screen opening in the same frame as the preview is made counts.
    CoroutineController::DoAfterFixedUpdate([self] {
        if (ObjectPreview3DBehaviour* p = self.Get()) p->GetGameObject()->SetActive(p->IsContentActive());
    });
}

void ObjectPreview3DBehaviour::OnDestroy() {
    for (auto& token : _tokens) token.Reset();
}

}  // namespace cubeisles
