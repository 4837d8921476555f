#pragma once
// The frame loop. Every frame, in this order: pending first-frame hooks; the fixed physics steps the
// accumulated game time calls for (per-step hooks, the physics step, trigger and contact callbacks);
// input; per-frame hooks; routines; tweens; network completions; destruction of objects marked during
// the frame; drawing of the world, then of the UI; presenting the frame. Headless and desktop runs differ
// only in where the real delta comes from.

#include <functional>

#include "platform/core/Event.h"

namespace cubeisles {

/// What the frame loop needs of a physics world.
class IPhysicsStepper {
public:
    virtual ~IPhysicsStepper() = default;
    /// Pushes transforms that game code changed into the simulation.
    virtual void SyncTransforms() {}
    /// Advances the simulation by one fixed step.
    virtual void Step(float dt) = 0;
    /// Delivers the trigger and contact events found by the last step.
    virtual void DispatchCallbacks() = 0;
};

class FrameLoop {
public:
    /// Most physics steps in one frame; a longer stall drops the rest instead of spiralling.
    static constexpr int kMaxStepsPerFrame = 8;

    void SetPhysics(IPhysicsStepper* physics) { _physics = physics; }
    IPhysicsStepper* Physics() const { return _physics; }

    /// Runs one frame that took `realDelta` seconds of real time.
    void RunFrame(float realDelta);
    /// Runs `frames` frames of `realDelta` each (the simulated clock).
    void RunFrames(int frames, float realDelta = 1.0f / 60.0f);
    /// Runs frames until `seconds` of real time have passed.
    void RunSeconds(float seconds, float realDelta = 1.0f / 60.0f);

    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    /// Application events from the window or the OS.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    /// Raised after the scene has heard of a pause or a focus change (a recorder listens here).
    Event<bool> ApplicationPauseSent;
    Event<bool> ApplicationFocusSent;

    /// First thing in a frame, before its clock moves: what arrived since the last frame is complete.
    Event<> FrameStarted;
    /// Stage hooks for the engine's systems (input sources, network pollers, renderers).
    Event<> InputStage;
    Event<> TweenStage;
    Event<> NetworkStage;
    Event<> DrawStage;
    /// Screen-space drawing (UI canvases) over the world, after DrawStage.
    Event<> UiDrawStage;
    /// Shows the finished frame (buffer swap, screenshots), after all drawing.
    Event<> PresentStage;
    /// After everything else in the frame.
    Event<> FrameEnded;

    /// Back to the first-frame state: no accumulated step time, no quit pending.
    void ResetState() {
        _accumulator = 0;
        _quitRequested = false;
    }

private:
    IPhysicsStepper* _physics = nullptr;
    double _accumulator = 0;
    bool _quitRequested = false;
};

}  // namespace cubeisles
