/*
 * Routes overlay requests to whichever overlay manager the navigation has at the moment of the
 * call, so no manager pointer is kept between calls except a weak one for the event link.
 * Listeners subscribe to this object's own two events, which re-raise the manager's, and asking
 * for either event renews that link. An installed implementation takes precedence over the
 * navigation one, and callers get null when neither is available.
 */
#include "ads/IAdOverlays.h"

#include <memory>

#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/OverlayParams.h"
#include "platform/core/Engine.h"

namespace cubeisles {
namespace {

/// The navigation's overlay manager behind the advertising seam. It forwards the manager's opened and
/// closed events, following the manager when the scene's one is replaced.
class NavAdOverlays final : public IAdOverlays {
public:
    NavAdOverlays() {
        // This object outlives an engine reset, so listeners from before it are dropped here.
        // Forgetting the manager makes the next Hook subscribe afresh.
        Engine::AddResetHook([this] {
            _opened.Clear();
            _closed.Clear();
            _hooked.Reset();
        });
    }

    void CloseActiveAndOpen(const std::string& contentType) override {
        if (OverlayManager* overlays = Nav::Overlay()) {
            // The lambda holds its own copy of the type and looks the manager up again, so it
            // relies on neither the argument nor this pointer still being valid when it runs.
            overlays->CloseAndDo([contentType] {
                if (OverlayManager* o = Nav::Overlay()) o->Open(contentType);
            });
        }
    }
    void CloseActiveAndDo(std::function<void()> action) override {
        if (OverlayManager* overlays = Nav::Overlay())
            overlays->CloseAndDo(std::move(action));
        else if (action)
            action();
    }
    void OpenLoadingOverlay(bool animationEnabled) override {
        if (OverlayManager* overlays = Nav::Overlay())
            overlays->Open(std::make_shared<LoadingOverlayParams>(animationEnabled));
    }
    void Open(const std::string& contentType) override {
        if (OverlayManager* overlays = Nav::Overlay()) overlays->Open(contentType);
    }
    bool IsActive(const std::string& contentType) const override {
        OverlayManager* overlays = Nav::Overlay();
        return overlays && overlays->CompareActiveContentType(contentType);
    }
    Event<const std::string&>& OverlayOpened() override {
        Hook();
        return _opened;
    }
    Event<const std::string&>& OverlayClosed() override {
        Hook();
        return _closed;
    }

    bool HasManager() const { return Nav::Overlay() != nullptr; }

private:
    void Hook() {
        OverlayManager* overlays = Nav::Overlay();
        // Also returns when there was no manager and still is none.
        if (_hooked == overlays) return;
        // The old manager's subscriptions go first, so its events stop arriving even when no new
        // manager takes its place.
        _openedToken.Reset();
        _closedToken.Reset();
        _hooked = overlays;
        if (!overlays) return;
        _openedToken = overlays->Opened.Subscribe([this](const std::string& type) { _opened.Raise(type); });
        _closedToken = overlays->Closed.Subscribe([this](const std::string& type) { _closed.Raise(type); });
    }

    Event<const std::string&> _opened;
    Event<const std::string&> _closed;
    WeakRef<OverlayManager> _hooked;
    Subscription _openedToken, _closedToken;
};

struct OverlaysState {
    IAdOverlays* Installed = nullptr;
    NavAdOverlays Navigation;
};

OverlaysState& State() {
    static auto* state = new OverlaysState();  // lives to the end of the process, past the engine's statics
    return *state;
}

}  // namespace

IAdOverlays* AdOverlays::Current() {
    OverlaysState& state = State();
    // Installing null brings the navigation's manager back into use.
    if (state.Installed) return state.Installed;
    return state.Navigation.HasManager() ? &state.Navigation : nullptr;
}

// Only the pointer is stored and it is never deleted here, so the object must stay alive until
// another, or null, is installed.
void AdOverlays::SetCurrent(IAdOverlays* overlays) {
    State().Installed = overlays;
}

}  // namespace cubeisles
