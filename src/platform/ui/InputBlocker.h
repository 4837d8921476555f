#pragma once
// Swallows every press on its node, so that nothing under it (other UI, the world) sees them: the
// full-screen blocker behind a popup, or a cover over a panel while it is busy. It draws nothing; put
// an image on the same node for a dimmed background.

#include "platform/ui/PointerTarget.h"

namespace cubeisles {

class InputBlocker : public PointerTarget {
    CUBEISLES_COMPONENT(InputBlocker)
public:
    InputBlocker() = default;

    /// Presses it has swallowed since it was made.
    int SwallowedCount() const { return _swallowed; }

protected:
    void OnPointerDown(const PointerEventData&) override { ++_swallowed; }

private:
    int _swallowed = 0;
};

}  // namespace cubeisles
