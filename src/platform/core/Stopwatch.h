#pragma once
// A stopwatch on the frame loop's real time: it runs, stops and resumes, and reads the seconds it has
// run. On the simulated clock it reads the simulated seconds, so durations repeat exactly.

#include "platform/core/Time.h"

namespace cubeisles {

class Stopwatch {
public:
    /// Starts, or resumes after Stop; a running stopwatch is left alone.
    void Start() {
        if (_running) return;
        _running = true;
        _startedAt = Time::RealTime();
    }
    /// Stops and keeps the time run so far; a stopped stopwatch is left alone.
    void Stop() {
        if (!_running) return;
        _accumulated += Time::RealTime() - _startedAt;
        _running = false;
    }
    /// Starts again from zero.
    void Restart() {
        _accumulated = 0;
        _running = false;
        Start();
    }
    bool IsRunning() const { return _running; }
    double ElapsedSeconds() const {
        return _running ? _accumulated + (Time::RealTime() - _startedAt) : _accumulated;
    }

private:
    double _accumulated = 0;
    double _startedAt = 0;
    bool _running = false;
};

}  // namespace cubeisles
