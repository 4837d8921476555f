/*
 * Opens a popup in two stages. OpenPopup asks for the loading overlay and starts two routines, the
 * content preparation and a timer that watches the deadline. If the preparation ends first, the
 * timer is stopped, the overlay is closed, and the popup is shown once that overlay reports its
 * closing. If the deadline passes first, ClosePopup stops both routines and closes the overlay and
 * the view.
 */
#include "navigation/AsyncPopupView.h"

#include <limits>

#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/OverlayParams.h"
#include "platform/core/Time.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {
/// Stops a routine only while it is still the one registered under its key.
void StopIfRunning(const std::shared_ptr<QorCoroutine>& routine) {
    if (!routine) return;
    const auto& registry = CoroutineController::Coroutines();
    // Another routine may have been registered under the same key since, and stopping by key alone
    // would end that one instead.
    auto it = registry.find(routine->Key);
    if (it != registry.end() && it->second == routine) CoroutineController::StopCoroutine(routine->Key);
}
}  // namespace

bool AsyncPopupView::CheckRequiredConditions(const std::shared_ptr<AsyncPopupParams>& /*asyncPopupParams*/) {
    return true;
}

Routine AsyncPopupView::InitializeContent() {
    Wait frame = Wait::NextFrame();
    co_yield frame;
}

bool AsyncPopupView::OpenPopup(const std::shared_ptr<cubeisles::PopupParams>& popupParams) {
    // A view is kept for later opens, so a flag left over from the previous one would let the
    // close button act too early.
    _contentInitialized = false;
    _popupOpened = false;
    std::shared_ptr<AsyncPopupParams> async = std::dynamic_pointer_cast<AsyncPopupParams>(popupParams);
    const bool wrapped = !async;
    if (wrapped)
        async = std::make_shared<AsyncPopupParams>(
            popupParams ? *popupParams : cubeisles::PopupParams(ContentType), AsyncPopupParams::NoLimit);
    PopupParams = async;
    Initialize(async);

    if (!CheckRequiredConditions(wrapped ? nullptr : async)) {
        Close();
        return false;
    }
    if (async->ShowLoadingOverlay) {
        if (OverlayManager* overlays = Nav::Overlay())
            overlays->Open(
                std::make_shared<OverlayParams>(async->LoadingOverlayContentType, false, false, false));
    }
    // Counted on the frame clock's real time rather than the calendar, so that a change of the device's
    // clock cannot cut the wait short or stretch it, and headless runs repeat exactly.
    _toBeClosedAt = async->WaitTimeInSeconds == AsyncPopupParams::NoLimit
                        ? std::numeric_limits<double>::infinity()
                        : Time::RealTime() + async->WaitTimeInSeconds;

    // The deadline is set before this start because the timer compares against it. With an
    // infinite deadline the comparison never holds, and the timer loops until it is stopped or the
    // view goes.
    _waitTimerCoroutine = CoroutineController::StartCoroutine(WaitTimer(WeakRef<AsyncPopupView>(this)));
    WeakRef<AsyncPopupView> self(this);
    _contentInitializationCoroutine =
        CoroutineController::StartCoroutine(InitializeContent(), false, [self](bool stopped) {
            if (AsyncPopupView* view = self.Get()) view->OnContentInitialized(stopped);
        });
    // Not shown yet: the popup pops in once its content is ready and the overlay has gone.
    return true;
}

Routine AsyncPopupView::WaitTimer(WeakRef<AsyncPopupView> self) {
    while (true) {
        Wait interval = Wait::RealSeconds(WaitTimerInterval);
        co_yield interval;
        AsyncPopupView* view = self.Get();
        if (!view) co_return;
        // The clock is checked at intervals, so the close comes on the first look past the
        // deadline: opened at 42.0 with a limit of 10, the popup gives up just after 52.0.
        if (Time::RealTime() > view->_toBeClosedAt) {
            view->_log.Info("Waiting timer has finished. Closing popup!");
            view->ClosePopup();
            co_return;
        }
    }
}

void AsyncPopupView::OnContentInitialized(bool stopped) {
    // A preparation that was cut short must not go on to show the popup.
    if (stopped) return;
    StopIfRunning(_waitTimerCoroutine);
    _contentInitialized = true;
    OverlayManager* overlays = Nav::Overlay();
    if (PopupParams && PopupParams->ShowLoadingOverlay && overlays && overlays->ActiveView) {
        StopLoadingListener();
        WeakRef<AsyncPopupView> self(this);
        // Subscribing before the Close call below catches the event even if it is raised within
        // that call.
        _overlayClosedToken = overlays->Closed.Subscribe([self](const std::string& type) {
            if (AsyncPopupView* view = self.Get()) view->OnLoadingPopupClosed(type);
        });
        overlays->Close();
    } else {
        // With no overlay to wait for, the handler is called directly with the type it expects, so
        // the popup opens at once.
        OnLoadingPopupClosed(PopupParams ? PopupParams->LoadingOverlayContentType
                                         : std::string(LoadingOverlayParams::ContentTypeName));
    }
}

void AsyncPopupView::OnLoadingPopupClosed(const std::string& contentType) {
    const std::string expected = PopupParams ? PopupParams->LoadingOverlayContentType
                                             : std::string(LoadingOverlayParams::ContentTypeName);
    if (contentType != expected) return;
    StopLoadingListener();
    // ClosePopup clears the flag, so a popup closed while its overlay was still going away does
    // not appear afterwards.
    if (_contentInitialized) PopupView::OpenPopup(PopupParams);
}

void AsyncPopupView::ClosePopup() {
    if (!_contentInitialized) {
        StopRoutines();
        // Only the overlay this popup opened: an unrelated one (no internet) stays.
        OverlayManager* overlays = Nav::Overlay();
        if (overlays && PopupParams && PopupParams->ShowLoadingOverlay &&
            overlays->CompareActiveContentType(PopupParams->LoadingOverlayContentType))
            overlays->Close();
    }
    Close();
    _contentInitialized = false;
}

void AsyncPopupView::CloseButtonClicked() {
    if (_popupOpened) PopupView::CloseButtonClicked();
}

void AsyncPopupView::OnOpened() {
    PopupView::OnOpened();
    _popupOpened = true;
}

void AsyncPopupView::StopRoutines() {
    StopIfRunning(_waitTimerCoroutine);
    StopIfRunning(_contentInitializationCoroutine);
}

void AsyncPopupView::StopLoadingListener() {
    if (!_overlayClosedToken) return;
    _overlayClosedToken.Reset();
}

void AsyncPopupView::OnDestroy() {
    StopRoutines();
    StopLoadingListener();
    PopupView::OnDestroy();
}

}  // namespace cubeisles
