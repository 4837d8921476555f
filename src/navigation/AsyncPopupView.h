#pragma once
// A popup that prepares its content first (a download, a server answer) behind the loading overlay,
// and only then pops in; if the preparation takes longer than the record's wait time it gives up and
// closes itself and the overlay. A concrete one overrides InitializeContent (the preparation) and
// CheckRequiredConditions (whether it can open at all).

#include <memory>
#include <string>

#include "navigation/AsyncPopupParams.h"
#include "navigation/PopupView.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorCoroutine;

/// What a popup that prepares its content is given when it is authored.
struct AsyncPopupViewSettings {
    QorLog _log{"AsyncPopupView", DebugLevels::Info};  ///< component "AsyncPopupView", level Info
};

class AsyncPopupView : public PopupView, public AsyncPopupViewSettings {
    CUBEISLES_COMPONENT(AsyncPopupView)
public:
    using Settings = AsyncPopupViewSettings;
    using SettingsParent = PopupView;

    /// Seconds of real time between two looks at the clock while waiting.
    static constexpr float WaitTimerInterval = 0.1f;

    AsyncPopupView() = default;

    /// The kept record (a plain popup record is wrapped with no time limit).
    std::shared_ptr<AsyncPopupParams> PopupParams;

    /// Starts preparing behind the loading overlay; the popup shows once the content is ready. False
    /// (and closed) when the required conditions do not hold.
    bool OpenPopup(const std::shared_ptr<cubeisles::PopupParams>& popupParams) override;
    /// Stops the preparation and closes the loading overlay if the content is not ready, then closes.
    void ClosePopup() override;
    /// Only once the popup has fully opened.
    void CloseButtonClicked() override;
    void OnOpened() override;

    bool ContentInitialized() const { return _contentInitialized; }
    bool PopupOpened() const { return _popupOpened; }

protected:
    /// Whether the popup can open; `asyncPopupParams` is none when the record had to be wrapped.
    virtual bool CheckRequiredConditions(const std::shared_ptr<AsyncPopupParams>& asyncPopupParams);
    /// The preparation; by default it waits one frame.
    virtual Routine InitializeContent();
    void OnDestroy() override;

private:
    // Takes the view weakly: the view may go while the routine waits.
    static Routine WaitTimer(WeakRef<AsyncPopupView> self);
    void OnContentInitialized(bool stopped);
    void OnLoadingPopupClosed(const std::string& contentType);
    void StopRoutines();
    void StopLoadingListener();

    std::shared_ptr<QorCoroutine> _contentInitializationCoroutine;
    std::shared_ptr<QorCoroutine> _waitTimerCoroutine;
    bool _contentInitialized = false;
    bool _popupOpened = false;
    /// Real time (the frame clock's) after which the popup gives up; infinite without a limit.
    double _toBeClosedAt = 0;
    Subscription _overlayClosedToken;
};

}  // namespace cubeisles
