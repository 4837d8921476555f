#pragma once
// A modal popup: it pops in (scale 0.3 → 1, OutBack, 0.3 s of game time) or runs an opening animation of
// its record's own, and shrinks out (→ 0.3, InBack, 0.2 s) or closes at once. Its close button, when it
// has one, shows only while the popup is fully open. A concrete popup overrides Open(popupParams) to
// fill itself and calls this class's Open.

#include <memory>
#include <vector>

#include "navigation/ContentBase.h"
#include "navigation/PopupParams.h"
#include "platform/core/Object.h"

namespace cubeisles {

class Button;
class GameObject;

/// What a popup is given when it is authored; a copy takes this (its close button pointed at the
/// copy's own when it lies in the copied tree) and starts closed, with no record and no subscribers.
struct PopupViewSettings {
    /// The close button; none for a popup without one.
    WeakRef<Button> CloseButton;
    std::vector<WeakRef<GameObject>> _closeButtonElements;  ///< shown and hidden with the close button
};

class PopupView : public ContentBase, public PopupViewSettings {
    CUBEISLES_COMPONENT(PopupView)
public:
    using Settings = PopupViewSettings;
    using SettingsParent = ContentBase;

    PopupView() = default;

    using ContentBase::Open;
    /// Opens the popup (animated unless the record brings its own animation). False when it refused.
    virtual bool OpenPopup(const std::shared_ptr<PopupParams>& popupParams);
    /// Fills and shows the popup, and puts its canvas at the record's sorting order.
    virtual void Open(const std::shared_ptr<PopupParams>& popupParams);
    /// Shrinks out, then hides and reports the close.
    void Close() override;
    /// Close().
    virtual void ClosePopup();
    /// Hides and reports the close in this call.
    virtual void ClosePopupNow();
    /// Asks the popup manager to close, when the close button is showing.
    virtual void CloseButtonClicked();
    /// Shows or hides the close button and the objects that go with it; a shown button closes on click.
    virtual void SetCloseButtonVisibility(bool willBeOpened);
    /// Forgets the record's close callback.
    void CleanCloseCallback() { CloseCallback = nullptr; }
    /// Adds an object that is shown and hidden together with the close button.
    void AddCloseButtonElement(GameObject* element);

protected:
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Subscription _closeClickToken;
    /// Bumped by every close, so that an opening that finishes after it does nothing.
    unsigned _openSerial = 0;
};

}  // namespace cubeisles
