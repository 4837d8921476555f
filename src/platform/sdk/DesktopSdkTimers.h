#pragma once
// Delayed answers of the desktop SDK stand-ins: an action due after some seconds of real time, run in the
// frame loop's network stage (where a real SDK's callbacks are handed to the main thread), never in the
// frame that set it. Timers die with their owner, so a stand-in made afresh after an engine reset hears
// nothing of the old one. An owner with more to do in the same stage (the desktop ad network) runs the due
// timers from its own tick instead, so its order within the stage stays its own.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Event.h"

namespace cubeisles {

class DesktopSdkTimers {
public:
    /// Ticks in the network stage by itself, or, with `tickItself` false, only when the owner calls `RunDue`.
    explicit DesktopSdkTimers(bool tickItself = true);
    ~DesktopSdkTimers();
    DesktopSdkTimers(const DesktopSdkTimers&) = delete;
    DesktopSdkTimers& operator=(const DesktopSdkTimers&) = delete;

    /// Runs `action` once, `seconds` of real time from now (at the earliest the next frame).
    void After(double seconds, std::function<void()> action);
    std::size_t Pending() const { return _timers.size(); }
    /// Runs the timers that are due, in the order of their due times, then of setting; ones set while these
    /// run wait for a later tick.
    void RunDue();

private:
    struct Timer {
        double Due;
        std::uint64_t Frame;
        std::uint64_t Sequence;
        std::function<void()> Action;
    };
    std::vector<Timer> _timers;
    std::uint64_t _sequence = 0;
    Subscription _tick;
};

}  // namespace cubeisles
