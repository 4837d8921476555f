/*
 * Takes one popup through opening and closing. OpenPopup shows the content, starts an animation
 * and reports OnOpened when it ends; Close shrinks first and only then hides the content and
 * reports OnClosed, while ClosePopupNow does both within the call. Both ways of closing bump a
 * shared serial, which makes the end of an interrupted opening count for nothing. The callbacks
 * hold weak references, so they do nothing once the popup is gone.
 */
#include "navigation/PopupView.h"
#include "navigation/CloseButtonSwitch.h"

#include "navigation/ContentAnimations.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace cubeisles {

// Without this a copy's close button switch would act on the objects of the popup it was copied
// from.
void PopupView::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(CloseButton);
    copies.Remap(_closeButtonElements);
}

void PopupView::Open(const std::shared_ptr<PopupParams>& popupParams) {
    // The popup draws and takes input above its manager's background and blocker.
    Canvas* canvas = GetGameObject()->GetComponent<Canvas>();
    if (!canvas) canvas = GetGameObject()->AddComponent<Canvas>();
    // Without a record the canvas keeps the sorting order it already has.
    if (popupParams) canvas->SetSortingOrder(popupParams->SortingOrder);
    ContentBase::Open(popupParams);
}

// Open is virtual, so a concrete popup has filled itself before the animation starts.
bool PopupView::OpenPopup(const std::shared_ptr<PopupParams>& popupParams) {
    Open(popupParams);
    SetCloseButtonVisibility(false);
    WeakRef<PopupView> self(this);
    // Opened at serial 0, closed midway (now 1) and opened again: the first callback still holds 0
    // and returns, the second holds 1 and passes.
    const unsigned serial = _openSerial;
    // Shared, because copies of the callback must all see the same flag.
    auto fired = std::make_shared<bool>(false);
    auto onDone = [self, serial, fired] {
        PopupView* view = self.Get();
        // Once only, and not for a popup that was closed while it was still opening.
        if (!view || *fired || view->_openSerial != serial) return;
        *fired = true;
        view->OnOpened();
        view->SetCloseButtonVisibility(true);
    };
    if (popupParams && popupParams->CustomOpeningAnimation)
        popupParams->CustomOpeningAnimation(GetGameObject(), onDone);
    else
        ContentAnimations::PopIn(GetGameObject(), onDone);
    return true;
}

void PopupView::Close() {
    SetCloseButtonVisibility(false);
    ++_openSerial;
    WeakRef<PopupView> self(this);
    ContentAnimations::ShrinkOut(GetGameObject(), [self] {
        PopupView* view = self.Get();
        if (!view) return;
        // Qualified, since a virtual call would come back to this method and start another shrink.
        view->ContentBase::Close();
        view->OnClosed();
    });
}

void PopupView::ClosePopup() {
    Close();
}

void PopupView::ClosePopupNow() {
    SetCloseButtonVisibility(false);
    // Needed besides killing the tweens, as a custom opening animation may finish by other means.
    ++_openSerial;
    // A shrink already under way would report a second close.
    Tweens::KillTweensOf(GetGameObject());
    ContentBase::Close();
    OnClosed();
}

void PopupView::CloseButtonClicked() {
    Button* button = CloseButton.Get();
    if (!button || !button->GetGameObject()->ActiveSelf()) return;
    if (PopupManager* popups = Nav::Popup()) popups->Close();
}

void PopupView::SetCloseButtonVisibility(bool willBeOpened) {
    WeakRef<PopupView> self(this);
    CloseButtonSwitch::Switch(CloseButton.Get(), _closeButtonElements, _closeClickToken, willBeOpened,
                              [self] {
                                  if (PopupView* view = self.Get()) view->CloseButtonClicked();
                              });
}

// Only stores the element; its visibility changes at the next SetCloseButtonVisibility.
void PopupView::AddCloseButtonElement(GameObject* element) {
    _closeButtonElements.emplace_back(element);
}

void PopupView::OnDestroy() {
    CloseButtonSwitch::Unbind(CloseButton.Get(), _closeClickToken);
}

}  // namespace cubeisles
