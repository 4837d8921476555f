/*
 * The list of pressed pointers decides which raw input becomes an event. Press adds an entry and
 * sends Down, Move sends Drag with the step since the last position, and Release removes the entry
 * and sends Up. A move or release without an entry is dropped.
 */
#include "platform/desktop/PointerTracker.h"

#include <algorithm>

namespace cubeisles {

PointerTracker::Pressed* PointerTracker::Find(int pointerId) {
    for (Pressed& p : _pressed)
        if (p.Id == pointerId) return &p;
    return nullptr;
}

bool PointerTracker::IsPressed(int pointerId) const {
    return std::any_of(_pressed.begin(), _pressed.end(), [&](const Pressed& p) { return p.Id == pointerId; });
}

void PointerTracker::Press(int pointerId, Vector2 position) {
    if (Find(pointerId)) return;  // a second press without a release (lost event): keep the first
    if (!_multiTouch && !_pressed.empty()) return;
    _pressed.push_back({pointerId, position, position});
    _sink({PointerPhase::Down, pointerId, position, {}, position});
}

void PointerTracker::Move(int pointerId, Vector2 position) {
    Pressed* p = Find(pointerId);
    if (!p || position == p->Last) return;
    Vector2 delta = position - p->Last;
    p->Last = position;
    _sink({PointerPhase::Drag, pointerId, position, delta, p->Press});
}

void PointerTracker::Release(int pointerId, Vector2 position) {
    Pressed* p = Find(pointerId);
    if (!p) return;
    // Built before the erase, which invalidates p; the sink runs after it and so finds the pointer
    // already released.
    PointerEvent e{PointerPhase::Up, pointerId, position, position - p->Last, p->Press};
    std::erase_if(_pressed, [&](const Pressed& q) { return q.Id == pointerId; });
    _sink(e);
}

Vector2 PointerTracker::WindowToScreen(Vector2 window, Vector2 windowSize, Vector2 drawableSize) {
    // A 540x960 window with a 1080x1920 drawable scales by 2, so (100, 200) becomes (200, 1520). A
    // zero window size scales by 1 instead of dividing by zero.
    float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
    float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
    return {window.x * sx, drawableSize.y - window.y * sy};
}

Vector2 PointerTracker::TouchToScreen(Vector2 normalized, Vector2 drawableSize) {
    return {normalized.x * drawableSize.x, (1.0f - normalized.y) * drawableSize.y};
}

}  // namespace cubeisles
