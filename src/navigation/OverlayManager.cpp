/*
 * Keeps one overlay active and the background image in step with it. Open makes the view active
 * through Initialize, brings up the background and then lets the view run its own opening. Close
 * only starts the view's closing; ContentClosed follows once the view has closed, and refreshes
 * the background. The background's colour is saved before it is made transparent, so that the
 * authored colour can be put back when no overlay is active.
 */
#include "navigation/OverlayManager.h"

#include "navigation/ContentAnimations.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

void OverlayManager::RemapReferences(const ReferenceMap& copies) {
    ContentManagerBase::RemapReferences(copies);
    copies.Remap(BackgroundImage);
}

void OverlayManager::Awake() {
    if (UiImage* background = BackgroundImage.Get()) _initialBackgroundColor = background->GetColor();
}

OverlayView* OverlayManager::ActiveOverlayView() const {
    return dynamic_cast<OverlayView*>(ActiveView.Get());
}

OverlayView* OverlayManager::GetOverlayView(const std::string& contentType) {
    return dynamic_cast<OverlayView*>(GetView(contentType));
}

OverlayView* OverlayManager::Open(const std::string& contentType) {
    if (ContentBase* active = ActiveView.Get()) {
        Log.Error("Can NOT open " + contentType + " overlay because " + active->ContentType +
                  " is ALREADY active!");
        return nullptr;
    }
    return Open(std::make_shared<OverlayParams>(contentType, false, true, true));
}

OverlayView* OverlayManager::Open(const std::shared_ptr<OverlayParams>& overlayParams) {
    if (overlayParams) Log.Debug("Opening Overlay: " + overlayParams->ContentType);
    ContentBase* view = Initialize(overlayParams);
    // Initialize gives none for a missing record, so overlayParams can be dereferenced from here
    // on.
    if (!view) return nullptr;
    auto* overlay = dynamic_cast<OverlayView*>(view);
    if (!overlay) {
        Log.Error(overlayParams->ContentType + " is NOT an overlay view!");
        // Initialize has already made the view active. Without this reset the manager would count
        // it as an open overlay, and Open by content type would refuse every later call.
        ActiveParams.reset();
        ActiveView.Reset();
        return nullptr;
    }
    // Comes after Initialize, because the background stays hidden without an active view, and
    // before OpenOverlay, because an overlay without animation reports opened inside that call.
    UpdateBackground(overlayParams->ShowBackgroundImage);
    overlay->OpenOverlay(overlayParams);
    return overlay;
}

void OverlayManager::Close() {
    ContentManagerBase::Close();
    if (OverlayView* overlay = ActiveOverlayView()) {
        Log.Debug("Closing Overlay: " + overlay->ContentType);
        overlay->Close();
    }
}

void OverlayManager::CloseButtonClicked() {
    OverlayView* overlay = ActiveOverlayView();
    if (!overlay) {
        Log.Error("ActivePopupView is NULL!");
        return;
    }
    overlay->CloseButtonClicked();
}

void OverlayManager::ContentClosed(bool isSuccess) {
    if (OverlayView* overlay = ActiveOverlayView()) {
        // Taken before the base handles the close, while ActiveView still names this overlay.
        PreviousOverlayView = overlay;
        Log.Debug("Overlay Closed: " + overlay->ContentType);
    }
    ContentManagerBase::ContentClosed(isSuccess);
    // With no active view the argument is not looked at and the background is hidden. If another
    // overlay is active by now and the background is showing, it is left alone.
    UpdateBackground(true);
}

void OverlayManager::UpdateBackground(bool show) {
    UiImage* background = BackgroundImage.Get();
    if (!background) return;
    GameObject* object = background->GetGameObject();
    if (!ActiveView) {
        background->SetColor(_initialBackgroundColor);
        object->SetActive(false);
        return;
    }
    // An overlay that replaces another finds the background already up; returning here avoids a
    // second fade and keeps the saved colour from being overwritten by a transparent one.
    if (object->ActiveSelf()) return;
    _initialBackgroundColor = background->GetColor();
    if (!show) {
        Color clear = background->GetColor();
        clear.a = 0;
        background->SetColor(clear);
    }
    object->SetActive(true);
    ContentAnimations::FadeInBackground(background->GetGameObject()->GetComponent<RectNode>());
}

}  // namespace cubeisles
