#include "platform/desktop/PointerInput.h"

#include "platform/core/Engine.h"

namespace cubeisles {

PointerInput& PointerInput::Instance() {
    // Never destroyed, like the frame loop it hangs on.
    static PointerInput* instance = new PointerInput();
    return *instance;
}

PointerInput::PointerInput() : _tracker([this](const PointerEvent& e) { Queue(e); }) {
    Engine::Loop().InputStage.SubscribeForever([this] { Dispatch(); });
    Engine::AddResetHook([this] {
        _queue.clear();
        _tracker = PointerTracker([this](const PointerEvent& e) { Queue(e); });
    });
}

void PointerInput::CancelAll() {
    _tracker.CancelAll();
    _queue.push_back({PointerEvent{}, true});
}

void PointerInput::Dispatch() {
    if (_queue.empty()) return;
    // Handlers may feed new events (a script reacting to a press); those wait for the next frame.
    _dispatching.swap(_queue);
    for (const Entry& entry : _dispatching) {
        if (entry.Cancel)
            Cancelled.Raise();
        else {
            Arrived.Raise(entry.Event);
            if (!_router || !_router(entry.Event)) WorldPointer.Raise(entry.Event);
        }
    }
    _dispatching.clear();
}

}  // namespace cubeisles
