/*
 * Holds the clock in one static state that BeginFrame advances once a frame and the getters read.
 * Both totals are sums of the frame lengths passed in, so they stand still within a frame.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace cubeisles {
namespace {
struct TimeState {
    float DeltaTime = 0;
    float UnscaledDeltaTime = 0;
    double GameTime = 0;
    double RealTime = 0;
    float TimeScale = 1;
    float FixedDeltaTime = 0.02f;
    std::uint64_t FrameCount = 0;
    bool InFixedStep = false;
};
TimeState& State() {
    static TimeState state;
    return state;
}
}  // namespace

float Time::DeltaTime() {
    // The same call serves both kinds of update: code run in a fixed step gets the step's length,
    // not the frame's.
    return State().InFixedStep ? State().FixedDeltaTime : State().DeltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().UnscaledDeltaTime;
}
double Time::GameTime() {
    return State().GameTime;
}
double Time::RealTime() {
    return State().RealTime;
}
float Time::TimeScale() {
    return State().TimeScale;
}
void Time::SetTimeScale(float scale) {
    // The scale is applied in BeginFrame, so a change made during a frame leaves that frame's
    // DeltaTime as it was.
    State().TimeScale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    return State().FixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Kept above zero, so that a step always has some length.
    State().FixedDeltaTime = std::max(0.0001f, seconds);
}
std::uint64_t Time::FrameCount() {
    return State().FrameCount;
}
bool Time::InFixedStep() {
    return State().InFixedStep;
}

void Time::Reset() {
    State() = TimeState{};
}

void Time::BeginFrame(float realDelta) {
    auto& s = State();
    s.FrameCount += 1;
    s.UnscaledDeltaTime = realDelta;
    // A real delta of 0.02 s at scale 0.5 adds 0.01 s to game time and 0.02 s to real time; at
    // scale 0 only real time moves on.
    s.DeltaTime = realDelta * s.TimeScale;
    s.RealTime += realDelta;
    s.GameTime += s.DeltaTime;
}

void Time::SetInFixedStep(bool value) {
    State().InFixedStep = value;
}

}  // namespace cubeisles
