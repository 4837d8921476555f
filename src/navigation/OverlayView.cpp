/*
 * Opens and closes an overlay, either in one call or around a tween, as its record asks.
 * OpenOverlay stores the record, shows the view and reports opened at the end; Close takes the
 * close button away first, then hides the view and reports closed. Both closing paths bump
 * _openSerial, which the pop-in callback compares with the value it captured. Tween callbacks hold
 * the view weakly, because it may be destroyed before they run.
 */
#include "navigation/OverlayView.h"
#include "navigation/CloseButtonSwitch.h"

#include "navigation/ContentAnimations.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

namespace cubeisles {

void OverlayView::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(CloseButton);
    copies.Remap(_closeButtonElements);
}

void OverlayView::Open(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) {
    ContentBase::Open(overlayParams);
}

void OverlayView::OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) {
    // Stored first, since Animated() reads the kept record further down.
    OverlayParams = overlayParams;
    Open(overlayParams);
    SetCloseButtonVisibility(false);
    GameObject* object = GetGameObject();
    // Stops a shrink that may still be running before the scale is reset; otherwise the tween
    // could go on changing the scale.
    Tweens::KillTweensOf(object);
    object->SetLocalScale(Vector3::One());
    if (!Animated()) {
        OnOpened();
        SetCloseButtonVisibility(true);
        return;
    }
    WeakRef<OverlayView> self(this);
    // If 4 is captured here and a close makes it 5, the end of this pop-in neither reports opened
    // nor shows the close button.
    const unsigned serial = _openSerial;
    ContentAnimations::PopIn(object, [self, serial] {
        OverlayView* view = self.Get();
        if (!view || view->_openSerial != serial) return;
        view->OnOpened();
        view->SetCloseButtonVisibility(true);
    });
}

void OverlayView::Close() {
    SetCloseButtonVisibility(false);
    ++_openSerial;
    if (!Animated()) {
        Tweens::KillTweensOf(GetGameObject());
        // The view is hidden before the close is reported, so a listener that opens it again does
        // not have it hidden afterwards.
        ContentBase::Close();
        OnClosed();
        return;
    }
    WeakRef<OverlayView> self(this);
    ContentAnimations::ShrinkOut(GetGameObject(), [self] {
        OverlayView* view = self.Get();
        if (!view) return;
        // The qualified call goes straight to the base. A plain Close() would be dispatched to the
        // override and start another shrink.
        view->ContentBase::Close();
        view->OnClosed();
    });
}

void OverlayView::CloseReportingAtOnce() {
    ++_openSerial;
    // Read before OnClosed, because a listener may open the view again with a different record.
    const bool animated = Animated();
    OnClosed();
    if (!animated) {
        Tweens::KillTweensOf(GetGameObject());
        ContentBase::Close();
        return;
    }
    WeakRef<OverlayView> self(this);
    const unsigned serial = _openSerial;
    ContentAnimations::ShrinkOut(GetGameObject(), [self, serial] {
        OverlayView* view = self.Get();
        // A later close changes the serial and takes over the hiding, so this one then does
        // nothing.
        if (view && view->_openSerial == serial) view->ContentBase::Close();
    });
}

void OverlayView::CloseButtonClicked() {
    Button* button = CloseButton.Get();
    if (!button || !button->GetGameObject()->ActiveSelf()) return;
    // Goes through the manager instead of this view's Close, so that Closing is raised before the
    // view starts to close.
    if (OverlayManager* overlays = Nav::Overlay()) overlays->Close();
}

void OverlayView::SetCloseButtonVisibility(bool willBeOpened) {
    WeakRef<OverlayView> self(this);
    CloseButtonSwitch::Switch(CloseButton.Get(), _closeButtonElements, _closeClickToken, willBeOpened,
                              [self] {
                                  if (OverlayView* view = self.Get()) view->CloseButtonClicked();
                              });
}

void OverlayView::AddCloseButtonElement(GameObject* element) {
    _closeButtonElements.emplace_back(element);
}

void OverlayView::OnDestroy() {
    CloseButtonSwitch::Unbind(CloseButton.Get(), _closeClickToken);
}

}  // namespace cubeisles
