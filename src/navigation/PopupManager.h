#pragma once
// Shows the modal popups. The game never opens a popup directly: it registers one, the popup waits in
// the wait list (Stack: next, Queue: last), and a routine opens the front one when no popup is showing,
// no panel change is under way, and the current panel admits it (its black-list entry, if it has one,
// names the popups it admits). After a popup closes the routine runs again a physics step later.
// While a popup is about to open or open, a full-screen blocker swallows touches and the world behind
// is dimmed.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "navigation/ContentManagerBase.h"
#include "navigation/NavigationType.h"
#include "navigation/PopupParams.h"
#include "navigation/PopupView.h"
#include "navigation/StackQueue.h"
#include "platform/core/Math.h"
#include "platform/routines/Routine.h"

namespace cubeisles {

class GameObject;
class PanelManager;
class PanelView;
class QorCoroutine;
class UiImage;

/// What a popup manager is given when it is authored, over its content manager's record.
struct PopupManagerSettings {
    /// The dimming background behind popups.
    WeakRef<UiImage> BackgroundImage;
    /// The full-screen input blocker, active while a popup is about to open or open.
    WeakRef<GameObject> PopupRaycastBlocker;
    QorLog Log{"PopupManager", DebugLevels::Info};  ///< level Info
    /// Holds every popup back while true; nothing in the game sets it.
    bool BlockedByTutorial = false;
    std::map<std::string, std::vector<std::string>> _panelBlackListDictionary;  ///< panel → popups it admits
    std::vector<std::string> _noDuplicateList;                                  ///< popups never queued twice
};

class PopupManager : public ContentManagerBase, public PopupManagerSettings {
    CUBEISLES_COMPONENT(PopupManager)
public:
    using Settings = PopupManagerSettings;
    using SettingsParent = ContentManagerBase;
    using PopupManagerSettings::Log;

    using WaitList = StackQueue<std::shared_ptr<PopupParams>, PopupParamsEqual>;
    /// How far above the manager's canvas a popup's canvas sorts.
    static constexpr int PopupOrderOffset = 5;

    PopupManager() = default;

    /// Raised for every accepted registration.
    Event<> IncomingPopupScreen;
    /// Raised when the wait-list routine finds nothing to open.
    Event<> AllPopupsClosed;
    /// False while a panel change is under way.
    bool ShouldOpenPopup = true;

    /// The active view as a popup; none when no popup is active.
    PopupView* ActivePopupView() const;
    /// Sorting order of a popup's canvas.
    int CurrentOrder() const { return _parentOrder + PopupOrderOffset; }
    bool IsQueueStackEmpty() const { return _waitStackQueue.Count() == 0; }
    /// The waiting popups, front (next) to back.
    const WaitList& WaitingPopups() const { return _waitStackQueue; }

    /// Authoring: the popups a panel admits (a panel without an entry admits all).
    void SetPanelBlackList(const std::string& panelContentType, std::vector<std::string> admittedPopups);
    /// Authoring: content types that may not be registered while one of them waits or shows.
    void SetNoDuplicateList(std::vector<std::string> contentTypes) {
        _noDuplicateList = std::move(contentTypes);
    }

    /// Registers a popup with force-show off and the background on.
    void Register(const std::string& contentType, NavigationType navigationType = NavigationType::Queue,
                  OpeningAnimation customOpenningAnimation = nullptr);
    /// Puts the record in the wait list and starts the routine that opens popups.
    void Register(const std::shared_ptr<PopupParams>& popupToBeOpened);
    /// Opens a popup at once (the wait-list routine's way; the game registers instead).
    PopupView* Open(const std::string& contentType, NavigationType navigationType = NavigationType::Queue);
    PopupView* Open(const std::shared_ptr<PopupParams>& popupParams);
    /// Closes (animated) when that popup is the active one, or when none is.
    void Close(const std::string& contentType);
    void Close() override;
    /// Closes at once when that popup is the active one, or when none is.
    void CloseNow(const std::string& contentType);
    void CloseNow();
    /// Forwards to the active popup.
    void CloseButtonClicked();
    /// The popup view of a content type; none when undefined.
    PopupView* GetPopupView(const std::string& contentType);
    void EmptyQueue() { _waitStackQueue.Clear(); }
    /// Whether a popup of that content type waits.
    bool ExistsInQueue(const std::string& contentType) const;
    void SetRaycastBlockerActive(bool active);
    /// Whether the current panel keeps this popup out.
    bool IsBlacklisted(const std::shared_ptr<PopupParams>& popupParams) const;
    /// Whether the front popup may open now. With `shouldRegisterForPanelOpen`, a front popup that the
    /// panel keeps out makes the manager wait for the next panel to open instead.
    bool ShouldOpen(bool shouldRegisterForPanelOpen);
    void ContentClosed(bool isSuccess) override;
    /// Shows the background (transparent unless `show`) while a popup shows or is about to, else hides it
    /// and the blocker.
    void UpdateBackground(bool show);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

    Color _initialBackgroundColor;
    WaitList _waitStackQueue;
    std::shared_ptr<QorCoroutine> _openFromQueueCoroutine;
    int _parentOrder = 0;

private:
    // Takes the manager weakly: the manager may go while the routine waits.
    static Routine OpenFromQueue(WeakRef<PopupManager> self, bool skipAnimations);
    /// Starts OpenFromQueue under its default key, replacing a running one.
    void StartOpenFromQueue(bool skipAnimations);
    void StopOpenFromQueue();
    void PanelOnOpened(const std::string& contentType);
    void OnAllPanelAnimationsFinished(bool isSkipped);
    void ReadParentOrder();
    void StopListeningToPanels();

    WeakRef<PanelManager> _panelOpenedSource;
    Subscription _panelOpenedToken;
    WeakRef<PanelView> _animationsSource;
    Subscription _animationsToken;
};

}  // namespace cubeisles
