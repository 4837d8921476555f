#pragma once
// The scene side of a content: the object a manager shows, animates in and out, and that reports back
// when it has opened and when it has closed. Every screen derives from one of its kinds (PanelView,
// PopupView, OverlayView, AsyncPopupView), overriding Open to fill itself from its record and Close to
// clean up. A view is hidden (its object inactive) until it is opened.

#include <functional>
#include <memory>
#include <string>

#include "navigation/ContentParams.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace cubeisles {

class RectNode;

/// What a view is given when it is authored; a copy takes this and starts with no record (params,
/// callbacks, content type) and no subscribers.
struct ContentBaseSettings {
    /// Outcome passed to Closed and CloseCallback; concrete views set it.
    bool IsSuccess = true;
};

class ContentBase : public Component, public ContentBaseSettings {
    CUBEISLES_COMPONENT(ContentBase)
public:
    using Settings = ContentBaseSettings;

    ContentBase() = default;

    /// The key the view is open under.
    std::string ContentType;
    /// From the record at open.
    std::function<void(bool isSuccess)> CloseCallback;
    std::function<void()> OpenCallback;
    /// The opening has finished (the manager listens).
    Event<> Opened;
    /// The closing has finished, with the outcome (the manager listens).
    Event<bool> Closed;
    /// The view is being shown.
    Event<> Opening;

    /// Takes the callbacks and the content type from the record.
    void Initialize(const std::shared_ptr<ContentParams>& contentParams);
    /// Initialize, show the view's object, raise Opening.
    virtual void Open(const std::shared_ptr<ContentParams>& contentParams);
    /// Hides the view's object.
    virtual void Close();
    /// Raises Opened, then calls OpenCallback.
    virtual void OnOpened();
    /// Raises Closed(IsSuccess), then calls CloseCallback(IsSuccess).
    virtual void OnClosed();
    /// Raises Opening.
    void OnOpening();

    /// The view's own node (its root).
    RectNode* Node() const;
    /// Whether the view's object is shown.
    bool IsShown() const;
};

}  // namespace cubeisles
