/*
 * Drives one frame of the game from a single real delta. RunFrame feeds the delta to the clock,
 * spends the resulting game time in fixed physics steps, then walks the scene, routines, tweens
 * and stage events in a set order that later stages rely on. RunFrames and RunSeconds repeat it
 * until their limit or a quit request, which is checked between frames, so a started frame
 * finishes.
 */
#include "platform/core/FrameLoop.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/tween/TweenManager.h"

namespace cubeisles {

void FrameLoop::RunFrame(float realDelta) {
    FrameStarted.Raise();
    Scene& scene = Engine::ActiveScene();
    Time::BeginFrame(realDelta);
    scene.RunPendingStarts();

    // Game time drives the physics, so a time scale of 0 freezes the world but not the UI.
    _accumulator += Time::DeltaTime();
    const double step = Time::FixedDeltaTime();
    int steps = 0;
    // The remainder carries over: with a step of 0.02, a 0.0167 frame runs no step, and the next
    // one reaches 0.0333, runs one and leaves 0.0133. The 1e-9 keeps rounding from delaying a step
    // that is due.
    while (_accumulator + 1e-9 >= step) {
        if (steps == kMaxStepsPerFrame) {
            _accumulator = 0;
            break;
        }
        _accumulator -= step;
        ++steps;
        Time::SetInFixedStep(true);
        scene.RunFixedUpdates();
        if (_physics) {
            _physics->SyncTransforms();
            _physics->Step(static_cast<float>(step));
            _physics->DispatchCallbacks();
        }
        Time::SetInFixedStep(false);
    }

    InputStage.Raise();
    // Catches hooks that became pending during the fixed steps or input, before the updates run.
    scene.RunPendingStarts();
    scene.RunUpdates();
    RoutineRunner::Instance().Tick();
    TweenManager::Instance().Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    TweenStage.Raise();
    NetworkStage.Raise();
    scene.RunDestroyQueue();
    DrawStage.Raise();
    UiDrawStage.Raise();
    PresentStage.Raise();
    FrameEnded.Raise();
}

void FrameLoop::RunFrames(int frames, float realDelta) {
    for (int i = 0; i < frames && !_quitRequested; ++i) RunFrame(realDelta);
}

void FrameLoop::RunSeconds(float seconds, float realDelta) {
    double end = Time::RealTime() + seconds - 1e-6;
    while (Time::RealTime() < end && !_quitRequested) RunFrame(realDelta);
}

void FrameLoop::SendApplicationPause(bool paused) {
    Engine::ActiveScene().BroadcastPause(paused);
    ApplicationPauseSent.Raise(paused);
}
void FrameLoop::SendApplicationFocus(bool focused) {
    Engine::ActiveScene().BroadcastFocus(focused);
    ApplicationFocusSent.Raise(focused);
}
void FrameLoop::SendApplicationQuit() {
    Engine::ActiveScene().BroadcastQuit();
}

}  // namespace cubeisles
