#pragma once
// Sources of a frame's real delta: a simulated clock for headless runs (every frame the same length,
// so runs repeat exactly) and the wall clock for a window.

#include <chrono>

namespace cubeisles {

class SimulatedClock {
public:
    explicit SimulatedClock(float frameSeconds = 1.0f / 60.0f) : _frame(frameSeconds) {}
    float NextDelta() { return _frame; }

private:
    float _frame;
};

class WallClock {
public:
    /// Longest frame the game is told about; a stall (debugger, window drag) reads as this.
    static constexpr float kMaxDelta = 0.1f;

    float NextDelta() {
        auto now = std::chrono::steady_clock::now();
        float d = _started ? std::chrono::duration<float>(now - _last).count() : 1.0f / 60.0f;
        _started = true;
        _last = now;
        return d < 0 ? 0 : (d > kMaxDelta ? kMaxDelta : d);
    }

private:
    std::chrono::steady_clock::time_point _last;
    bool _started = false;
};

}  // namespace cubeisles
