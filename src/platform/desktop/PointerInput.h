#pragma once
// The pointer events of the running program. Sources (the window's event pump, or a script in
// headless runs) feed presses, moves and releases in; the frame loop's input stage hands each event
// to the router (the UI, once it exists) and, when nothing there claims it, raises WorldPointer.

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/PointerEvent.h"
#include "platform/desktop/PointerTracker.h"

namespace cubeisles {

class PointerInput {
public:
    using Router = std::function<bool(const PointerEvent&)>;

    static PointerInput& Instance();

    /// Pointer events nobody above the world claimed, raised in the input stage in arrival order.
    Event<const PointerEvent&> WorldPointer;
    /// Every gesture in progress was abandoned (focus lost, window closed); no release follows. Raised
    /// in the input stage after the events that came before it.
    Event<> Cancelled;
    /// Every event as the input stage hands it out, before the router sees it (a recorder listens here).
    Event<const PointerEvent&> Arrived;

    /// Installs the router that sees every event first and returns true for those it consumed.
    void SetRouter(Router router) { _router = std::move(router); }

    /// Off: while one pointer is pressed, others are ignored.
    void SetMultiTouchEnabled(bool enabled) { _tracker.SetMultiTouch(enabled); }
    bool MultiTouchEnabled() const { return _tracker.MultiTouch(); }

    // --- sources: screen pixels, origin bottom left ---
    void Press(Vector2 position, int pointerId = PointerEvent::kMouse) {
        _tracker.Press(pointerId, position);
    }
    void Move(Vector2 position, int pointerId = PointerEvent::kMouse) { _tracker.Move(pointerId, position); }
    void Release(Vector2 position, int pointerId = PointerEvent::kMouse) {
        _tracker.Release(pointerId, position);
    }
    /// Abandons every gesture in progress (see Cancelled).
    void CancelAll();
    bool IsPressed(int pointerId = PointerEvent::kMouse) const { return _tracker.IsPressed(pointerId); }
    /// Events waiting for the next input stage.
    std::size_t Pending() const { return _queue.size(); }

private:
    PointerInput();
    void Dispatch();

    struct Entry {
        PointerEvent Event;
        bool Cancel;  ///< a cancellation marker rather than an event
    };
    void Queue(const PointerEvent& e) { _queue.push_back({e, false}); }

    PointerTracker _tracker;
    Router _router;
    std::vector<Entry> _queue;
    std::vector<Entry> _dispatching;
};

}  // namespace cubeisles
