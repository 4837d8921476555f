#pragma once
// Frame time as game code sees it: scaled game time, unscaled real time, the time scale and the fixed
// physics step. The frame loop is the only writer.

#include <cstdint>

namespace cubeisles {

class Time {
public:
    /// Scaled seconds of this frame; inside a physics step, the fixed step length.
    static float DeltaTime();
    /// Real seconds of this frame, not affected by the time scale.
    static float UnscaledDeltaTime();
    /// Scaled seconds since the engine started (advances by DeltaTime each frame).
    static double GameTime();
    /// Real seconds since the engine started.
    static double RealTime();
    static float TimeScale();
    /// Negative values are treated as 0.
    static void SetTimeScale(float scale);
    /// Length of one physics step, 0.02 s unless changed.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Frames completed since the engine started; the frame being run has this number.
    static std::uint64_t FrameCount();
    /// True while the fixed physics steps of a frame run.
    static bool InFixedStep();

private:
    friend class FrameLoop;
    friend class Engine;
    static void Reset();
    static void BeginFrame(float realDelta);
    static void SetInFixedStep(bool value);
};

}  // namespace cubeisles
