#pragma once
// Process-wide access to the running scene and frame loop, and the reset that puts the engine back to
// its first-frame state (used between tests and by a full restart).

#include <functional>

#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"

namespace cubeisles {

class Engine {
public:
    static Scene& ActiveScene();
    static FrameLoop& Loop();
    /// Destroys every object (persistent ones and templates too), runs the reset hooks of the static
    /// services, and resets time. Stage subscriptions of systems stay.
    static void Reset();
    /// A static service registers how to forget its state on Reset (once per process).
    static void AddResetHook(std::function<void()> hook);
};

}  // namespace cubeisles
