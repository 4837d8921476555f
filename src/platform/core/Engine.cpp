/*
 * Holds the process-wide scene, frame loop and reset hooks, each built on first use, and puts the
 * engine back to its start in a fixed order.
 */
#include "platform/core/Engine.h"

#include <vector>

#include "platform/core/Time.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/tween/TweenManager.h"

namespace cubeisles {
namespace {
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

Scene& Engine::ActiveScene() {
    static Scene scene;
    return scene;
}

FrameLoop& Engine::Loop() {
    static FrameLoop loop;
    return loop;
}

void Engine::Reset() {
    ActiveScene().DestroyEverything();
    RoutineRunner::Instance().Clear();
    TweenManager::Instance().KillAll();
    // Hooks run in the order they were added and stay registered for the next reset.
    for (auto& hook : ResetHooks()) hook();
    Time::Reset();
    Loop().ResetState();
}

void Engine::AddResetHook(std::function<void()> hook) {
    ResetHooks().push_back(std::move(hook));
}

}  // namespace cubeisles
