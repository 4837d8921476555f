#pragma once
// Turns raw presses, moves and releases of the mouse and of fingers into pointer events: a drag only
// while pressed and only when the pointer moved, a release always paired with a press, at most one
// pointer when multi-touch is off, and every press forgotten when the window loses the pointer.

#include <functional>
#include <vector>

#include "platform/core/PointerEvent.h"

namespace cubeisles {

class PointerTracker {
public:
    using Sink = std::function<void(const PointerEvent&)>;

    explicit PointerTracker(Sink sink) : _sink(std::move(sink)) {}

    /// With multi-touch off, a second pointer is ignored while one is pressed.
    void SetMultiTouch(bool enabled) { _multiTouch = enabled; }
    bool MultiTouch() const { return _multiTouch; }

    void Press(int pointerId, Vector2 position);
    void Move(int pointerId, Vector2 position);
    void Release(int pointerId, Vector2 position);
    /// Forgets every pressed pointer without a release: a gesture cut off by a lost focus or a closed
    /// window must not end as if the player had let go (a release fires the launcher).
    void CancelAll() { _pressed.clear(); }
    bool IsPressed(int pointerId) const;
    int PressedCount() const { return static_cast<int>(_pressed.size()); }

    /// Window coordinates (points, origin top left) to screen pixels (origin bottom left).
    static Vector2 WindowToScreen(Vector2 window, Vector2 windowSize, Vector2 drawableSize);
    /// A finger's normalized position (0..1, origin top left) to screen pixels.
    static Vector2 TouchToScreen(Vector2 normalized, Vector2 drawableSize);

private:
    struct Pressed {
        int Id;
        Vector2 Press;
        Vector2 Last;
    };
    Pressed* Find(int pointerId);

    Sink _sink;
    bool _multiTouch = true;
    std::vector<Pressed> _pressed;
};

}  // namespace cubeisles
