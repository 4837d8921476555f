#pragma once
// The topmost layer: loading, no internet, ads not ready. It pops in and shrinks out like a popup when
// its record enables animation, and otherwise opens and closes in the same call. Its close button, when
// it has one, shows only while it is fully open.

#include <memory>
#include <vector>

#include "navigation/ContentBase.h"
#include "navigation/OverlayParams.h"
#include "platform/core/Object.h"

namespace cubeisles {

class Button;
class GameObject;

/// What an overlay is given when it is authored; a copy takes this (its close button pointed at the
/// copy's own when it lies in the copied tree) and starts closed, with no record and no subscribers.
struct OverlayViewSettings {
    /// The close button; none for an overlay without one.
    WeakRef<Button> CloseButton;
    std::vector<WeakRef<GameObject>> _closeButtonElements;  ///< shown and hidden with the close button
};

class OverlayView : public ContentBase, public OverlayViewSettings {
    CUBEISLES_COMPONENT(OverlayView)
public:
    using Settings = OverlayViewSettings;
    using SettingsParent = ContentBase;

    OverlayView() = default;

    /// The kept record.
    std::shared_ptr<cubeisles::OverlayParams> OverlayParams;

    using ContentBase::Open;
    /// Fills and shows the overlay.
    virtual void Open(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams);
    /// Asks the overlay manager to close, when the close button is showing.
    virtual void CloseButtonClicked();
    /// Shows or hides the close button and the objects that go with it; a shown button closes on click.
    virtual void SetCloseButtonVisibility(bool willBeOpened);
    /// Keeps the record, opens, and reports opened at once or after the pop-in.
    virtual void OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams);
    /// Hides and reports the close at once, or after the shrink.
    void Close() override;
    /// Close().
    void CloseOverlay() { Close(); }
    /// Adds an object that is shown and hidden together with the close button.
    void AddCloseButtonElement(GameObject* element);

protected:
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;
    /// Whether the kept record asks for animation.
    bool Animated() const { return OverlayParams && OverlayParams->AnimationEnabled; }
    /// A close that reports at once (OnClosed) and then hides, shrinking out when animated; an opening
    /// that comes during the shrink keeps the view.
    void CloseReportingAtOnce();

    /// Bumped by every close, so that an opening that finishes after it does nothing.
    unsigned _openSerial = 0;

private:
    Subscription _closeClickToken;
};

}  // namespace cubeisles
