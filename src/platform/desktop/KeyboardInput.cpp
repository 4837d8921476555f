/*
 * Key presses collect in a queue and go out through KeyDown in arrival order when the input stage
 * runs.
 */
#include "platform/desktop/KeyboardInput.h"

#include "platform/core/Engine.h"

namespace cubeisles {

KeyboardInput& KeyboardInput::Instance() {
    static KeyboardInput* instance = new KeyboardInput();
    return *instance;
}

KeyboardInput::KeyboardInput() {
    Engine::Loop().InputStage.SubscribeForever([this] { Dispatch(); });
    Engine::AddResetHook([this] { _queue.clear(); });
}

void KeyboardInput::Dispatch() {
    if (_queue.empty()) return;
    // A handler that calls Press fills the emptied queue, so its key waits for the next dispatch.
    _dispatching.swap(_queue);
    for (Key k : _dispatching) KeyDown.Raise(k);
    _dispatching.clear();
}

}  // namespace cubeisles
