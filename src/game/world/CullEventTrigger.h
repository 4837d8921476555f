#pragma once
// Forwards its object's visibility changes to authored events: the renderer became visible to some
// camera, or invisible to all. The renderer reports through OnBecameVisible / OnBecameInvisible; a
// repeated report of the same state raises nothing.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace cubeisles {

class CullEventTrigger : public Component {
    CUBEISLES_COMPONENT(CullEventTrigger)

public:
    CullEventTrigger() = default;
    CullEventTrigger(const CullEventTrigger& other) : Component(other) {}

    Event<> onBecameVisible;
    Event<> onBecameInvisible;

    /// The renderer is now seen by at least one camera.
    void OnBecameVisible();
    /// The renderer is now seen by no camera.
    void OnBecameInvisible();
    bool IsVisible() const { return _visible; }

private:
    bool _visible = false;
    bool _known = false;
};

}  // namespace cubeisles
