/*
 * Keeps registered popups in a wait list and opens them one at a time from a routine. Register
 * adds a record and starts OpenFromQueue, which asks ShouldOpen, may wait for the panel's
 * animations, then pops the front record and hands it to Open. ContentClosed starts the routine
 * again, so the list drains one popup per close. When the current panel keeps the front popup out,
 * the routine is stopped and the panel manager's Opened event brings it back. While ActiveView is
 * set, the routine opens nothing.
 */
#include "navigation/PopupManager.h"

#include <algorithm>

#include "navigation/ContentAnimations.h"
#include "navigation/IPanelAnimationsHandler.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PanelView.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

void PopupManager::RemapReferences(const ReferenceMap& copies) {
    ContentManagerBase::RemapReferences(copies);
    copies.Remap(BackgroundImage);
    copies.Remap(PopupRaycastBlocker);
}

void PopupManager::Awake() {
    ReadParentOrder();
    // Saved because UpdateBackground changes the colour and puts this one back when it hides the
    // background.
    if (UiImage* background = BackgroundImage.Get()) _initialBackgroundColor = background->GetColor();
}

void PopupManager::Start() {
    ContentManagerBase::Start();
    ReadParentOrder();
}

void PopupManager::OnDestroy() {
    ContentManagerBase::OnDestroy();
    StopListeningToPanels();
}

// The order is sampled in Awake and Start, so a later change to the canvas does not reach
// CurrentOrder. A canvas order of 10 puts popups at 15; with no parent canvas they get 5.
void PopupManager::ReadParentOrder() {
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>();
    _parentOrder = canvas ? canvas->SortingOrder() : 0;
}

PopupView* PopupManager::ActivePopupView() const {
    return dynamic_cast<PopupView*>(ActiveView.Get());
}

PopupView* PopupManager::GetPopupView(const std::string& contentType) {
    return dynamic_cast<PopupView*>(GetView(contentType));
}

// Despite the name, the list holds the popups that the panel lets in. A second call for the same
// panel replaces the first, and an empty list admits none.
void PopupManager::SetPanelBlackList(const std::string& panelContentType,
                                     std::vector<std::string> admittedPopups) {
    _panelBlackListDictionary[panelContentType] = std::move(admittedPopups);
}

bool PopupManager::ExistsInQueue(const std::string& contentType) const {
    for (const auto& waiting : _waitStackQueue)
        if (waiting && waiting->ContentType == contentType) return true;
    return false;
}

void PopupManager::SetRaycastBlockerActive(bool active) {
    if (GameObject* blocker = PopupRaycastBlocker.Get()) blocker->SetActive(active);
}

// --- registration and the wait list ---

void PopupManager::Register(const std::string& contentType, NavigationType navigationType,
                            OpeningAnimation customOpenningAnimation) {
    Register(std::make_shared<PopupParams>(contentType, navigationType, std::move(customOpenningAnimation),
                                           false, true));
}

void PopupManager::Register(const std::shared_ptr<PopupParams>& popupToBeOpened) {
    if (!popupToBeOpened) {
        ContentManagerBase::Log.Error("Content Params could NOT be found!");
        return;
    }
    const std::string& contentType = popupToBeOpened->ContentType;
    Log.Debug("REGISTER POPUP: " + popupToBeOpened->ToString());
    if (std::find(_noDuplicateList.begin(), _noDuplicateList.end(), contentType) != _noDuplicateList.end()) {
        if (CompareActiveContentType(contentType) || _waitStackQueue.CheckIfExists(popupToBeOpened)) {
            Log.Error("Same content with type " + contentType + " exists in queue. Discarding...");
            return;
        }
    }
    // Raised before the record joins the wait list, so listeners do not find it there yet.
    IncomingPopupScreen.Raise();
    // A popup that cannot open now goes to the front, so that it is the first to open when it can.
    if (IsBlacklisted(popupToBeOpened) || !ShouldOpen(false))
        popupToBeOpened->NavigationType = NavigationType::Stack;
    // The type may have been rewritten just above, in the caller's own record. If A and then B are
    // registered as Queue during a panel change, both become Stack: A is pushed, B is pushed ahead
    // of it, and B opens first.
    if (popupToBeOpened->NavigationType == NavigationType::Stack)
        _waitStackQueue.Push(popupToBeOpened);
    else
        _waitStackQueue.Enqueue(popupToBeOpened);
    StartOpenFromQueue(false);
}

// No panel, no entry for it, or a null record all count as admitted. With an entry that lists only
// A, the result is false for A and true for B.
bool PopupManager::IsBlacklisted(const std::shared_ptr<PopupParams>& popupParams) const {
    if (!popupParams) return false;
    PanelManager* panels = Nav::Panel();
    ContentBase* panel = panels ? panels->ActiveView.Get() : nullptr;
    if (!panel) return false;
    auto entry = _panelBlackListDictionary.find(panel->ContentType);
    if (entry == _panelBlackListDictionary.end()) return false;
    const auto& admitted = entry->second;
    return std::find(admitted.begin(), admitted.end(), popupParams->ContentType) == admitted.end();
}

// Passing true can change state, so plain queries must pass false. BlockedByTutorial and
// ShouldOpenPopup bind every popup; ForceShow bypasses only the panel's list. If the front popup
// is admitted but the flags forbid it, the answer is false and OpenFromQueue asks again next
// frame. If the panel keeps it out, asking each frame is pointless until another panel opens, so
// this subscribes to that event and stops the routine.
bool PopupManager::ShouldOpen(bool shouldRegisterForPanelOpen) {
    const bool allowed = !BlockedByTutorial && ShouldOpenPopup;
    const auto front = _waitStackQueue.PeekStack();
    const std::shared_ptr<PopupParams> head = front ? *front : nullptr;
    if (allowed && head && head->ForceShow) return true;

    // A popup showing on a panel that does not admit it also holds back those behind it, unless
    // the front one is ForceShow.
    if (ActiveView && IsBlacklisted(std::dynamic_pointer_cast<PopupParams>(ActiveParams))) {
        if (!shouldRegisterForPanelOpen) return false;
    } else {
        const bool headBlocked = IsBlacklisted(head);
        if (!shouldRegisterForPanelOpen || !headBlocked) return allowed && !headBlocked;
    }

    // The current panel keeps the popup out: wait for the next panel to open, then look again.
    SetRaycastBlockerActive(false);
    // The token doubles as a guard against subscribing twice.
    if (PanelManager* panels = Nav::Panel(); panels && !_panelOpenedToken) {
        _panelOpenedSource = panels;
        WeakRef<PopupManager> self(this);
        _panelOpenedToken = panels->Opened.Subscribe([self](const std::string& type) {
            if (PopupManager* manager = self.Get()) manager->PanelOnOpened(type);
        });
    }
    StopOpenFromQueue();
    return false;
}

void PopupManager::StartOpenFromQueue(bool skipAnimations) {
    _openFromQueueCoroutine =
        CoroutineController::StartCoroutine(OpenFromQueue(WeakRef<PopupManager>(this), skipAnimations), true);
}

void PopupManager::StopOpenFromQueue() {
    // The handle is kept after the routine ends, so the registry must confirm that this very
    // coroutine still holds its key. Otherwise a different coroutine under the same key could be
    // stopped.
    if (!_openFromQueueCoroutine) return;
    const auto& registry = CoroutineController::Coroutines();
    auto it = registry.find(_openFromQueueCoroutine->Key);
    if (it != registry.end() && it->second == _openFromQueueCoroutine)
        CoroutineController::StopCoroutine(_openFromQueueCoroutine->Key);
}

Routine PopupManager::OpenFromQueue(WeakRef<PopupManager> self, bool skipAnimations) {
    // The routine stage runs after every per-frame hook, so a positive answer is acted on in the same
    // frame: that is already the end of the frame's game logic.
    while (true) {
        PopupManager* manager = self.Get();
        if (!manager) co_return;
        if (manager->ShouldOpen(true)) break;
        Wait frame = Wait::NextFrame();
        co_yield frame;
    }
    PopupManager* manager = self.Get();
    // A showing popup ends the routine with the wait list untouched; ContentClosed starts it
    // again.
    if (!manager || manager->ActiveView) co_return;

    if (!skipAnimations) {
        PanelManager* panels = Nav::Panel();
        PanelView* panel = panels ? panels->ActivePanelView() : nullptr;
        auto* handler = dynamic_cast<IPanelAnimationsHandler*>(panel);
        if (handler && !handler->IsAnimationsFinished()) {
            // Several registrations can arrive during the same animations, and the token keeps
            // them to one subscription. The routine ends here, and OnAllPanelAnimationsFinished
            // starts a new one.
            if (!manager->_animationsToken) {
                manager->_animationsSource = panel;
                manager->_animationsToken =
                    handler->AllAnimationsFinished().Subscribe([self](bool isSkipped) {
                        if (PopupManager* m = self.Get()) m->OnAllPanelAnimationsFinished(isSkipped);
                    });
            }
            co_return;
        }
    }

    if (!manager->IsQueueStackEmpty()) {
        manager->SetRaycastBlockerActive(true);
        // The record leaves the list before it is opened, so a failing one is dropped, not
        // retried. With a single undefined popup, Open returns null, the restarted routine finds
        // the list empty, lowers the blocker and raises AllPopupsClosed.
        std::shared_ptr<PopupParams> next = *manager->_waitStackQueue.Pop();
        // A popup that cannot open (no definition) must not leave the blocker up over the game.
        if (!manager->Open(next) && !manager->ActiveView) manager->StartOpenFromQueue(false);
    } else {
        manager->SetRaycastBlockerActive(false);
        manager->AllPopupsClosed.Raise();
    }
}

void PopupManager::PanelOnOpened(const std::string& /*contentType*/) {
    // Drops the animation subscription too, since it belongs to the previous panel; the new
    // routine checks the new panel's animations afresh.
    StopListeningToPanels();
    StartOpenFromQueue(false);
}

void PopupManager::OnAllPanelAnimationsFinished(bool /*isSkipped*/) {
    _animationsToken.Reset();
    _animationsSource.Reset();
    // Passing true skips the animation check, so the handler cannot send the routine back to
    // waiting. ShouldOpen is still asked.
    StartOpenFromQueue(true);
}

void PopupManager::StopListeningToPanels() {
    _panelOpenedToken.Reset();
    _panelOpenedSource.Reset();
    _animationsToken.Reset();
    _animationsSource.Reset();
}

// --- opening and closing ---

PopupView* PopupManager::Open(const std::string& contentType, NavigationType navigationType) {
    return Open(std::make_shared<PopupParams>(contentType, navigationType));
}

PopupView* PopupManager::Open(const std::shared_ptr<PopupParams>& popupParams) {
    ContentBase* view = Initialize(popupParams);
    if (!view) return nullptr;
    auto* popup = dynamic_cast<PopupView*>(view);
    if (!popup) {
        Log.Error(popupParams->ContentType + " is NOT a popup view!");
        // A view left active here would end OpenFromQueue early on each run, and nothing behind it
        // would open.
        ActiveParams.reset();
        ActiveView.Reset();
        return nullptr;
    }
    popupParams->SortingOrder = CurrentOrder();
    if (!popup->OpenPopup(popupParams)) return nullptr;
    UpdateBackground(popupParams->ShowBackgroundImage);
    return popup;
}

void PopupManager::Close(const std::string& contentType) {
    if (!ActiveView || CompareActiveContentType(contentType))
        Close();
    else
        Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::Close() {
    Log.Debug("Closing...");
    ContentManagerBase::Close();
    if (PopupView* popup = ActivePopupView()) {
        Log.Warning("Closing active view...", "Close");
        popup->ClosePopup();
    }
}

void PopupManager::CloseNow(const std::string& contentType) {
    if (!ActiveView || CompareActiveContentType(contentType))
        CloseNow();
    else
        Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::CloseNow() {
    Log.Debug("Closing Now!");
    ContentManagerBase::Close();
    if (PopupView* popup = ActivePopupView()) {
        Log.Warning("Closing active view Now!", "Close");
        popup->ClosePopupNow();
    }
}

void PopupManager::CloseButtonClicked() {
    PopupView* popup = ActivePopupView();
    if (!popup) {
        Log.Error("ActivePopupView is NULL!");
        return;
    }
    popup->CloseButtonClicked();
}

void PopupManager::ContentClosed(bool isSuccess) {
    ContentManagerBase::ContentClosed(isSuccess);
    WeakRef<PopupManager> self(this);
    CoroutineController::DoAfterFixedUpdate([self] {
        PopupManager* manager = self.Get();
        if (!manager) return;
        // Comes before the restart and leaves the dimming and the blocker up if the next popup may
        // open, so neither drops out between two popups.
        manager->UpdateBackground(true);
        manager->StartOpenFromQueue(false);
    });
}

void PopupManager::UpdateBackground(bool show) {
    UiImage* background = BackgroundImage.Get();
    // Asks with false because a background update must not subscribe to panels or stop the
    // routine.
    if (!ActiveView && (IsQueueStackEmpty() || !ShouldOpen(false))) {
        if (background) {
            background->SetColor(_initialBackgroundColor);
            background->GetGameObject()->SetActive(false);
        }
        SetRaycastBlockerActive(false);
        return;
    }
    if (!background) return;
    GameObject* object = background->GetGameObject();
    // A background that is already up stays as it is, so a popup following another does not fade
    // it in again, even when its own ShowBackgroundImage is false.
    if (object->ActiveSelf()) return;
    _initialBackgroundColor = background->GetColor();
    if (!show) {
        Color clear = background->GetColor();
        clear.a = 0;
        background->SetColor(clear);
    }
    object->SetActive(show);
    if (show) ContentAnimations::FadeInBackground(background->GetGameObject()->GetComponent<RectNode>());
}

}  // namespace cubeisles
