#pragma once
// One step of a press gesture from the mouse or a finger, in screen pixels with the origin at the
// bottom left and y up (the same space as CameraView's screen points).

#include <cstdint>

#include "platform/core/Math.h"

namespace cubeisles {

enum class PointerPhase : std::uint8_t { Down, Drag, Up };

struct PointerEvent {
    PointerPhase Phase = PointerPhase::Down;
    int PointerId = kMouse;  ///< kMouse, or 0, 1, ... for fingers in the order they touched
    Vector2 Position;        ///< where the pointer is now
    Vector2 Delta;           ///< movement since the pointer's previous event (zero for Down)
    Vector2 PressPosition;   ///< where this press began

    static constexpr int kMouse = -1;
};

}  // namespace cubeisles
