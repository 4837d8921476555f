#pragma once
// Key presses of the running program, queued by the window and raised in the frame loop's input
// stage. Only the keys the game and its tools use have names.

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"

namespace cubeisles {

enum class Key : std::uint8_t {
    Unknown,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    F11,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

class KeyboardInput {
public:
    static KeyboardInput& Instance();

    /// A key went down (repeats of a held key are not reported), raised in the input stage.
    Event<Key> KeyDown;

    /// Sources: the window, or a script.
    void Press(Key key) { _queue.push_back(key); }

private:
    KeyboardInput();
    void Dispatch();

    std::vector<Key> _queue;
    std::vector<Key> _dispatching;
};

}  // namespace cubeisles
