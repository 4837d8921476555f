#pragma once
// Delayed answers of the desktop SDK stand-ins: an action due after some seconds of real time, run in the
// frame loop's network stage (where a real SDK's callbacks are handed to the main thread), never in the
// frame that set it. Timers die with their owner, so a stand-in made afresh after an engine reset hears
// nothing of the old one.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Event.h"

namespace cubeisles {

class DesktopSdkTimers {
public:
    DesktopSdkTimers();
    ~DesktopSdkTimers();
    DesktopSdkTimers(const DesktopSdkTimers&) = delete;
    DesktopSdkTimers& operator=(const DesktopSdkTimers&) = delete;

    /// Runs `action` once, `seconds` of real time from now (at the earliest the next frame).
    void After(double seconds, std::function<void()> action);
    std::size_t Pending() const { return _timers.size(); }

private:
    struct Timer {
        double Due;
        std::uint64_t Frame;
        std::uint64_t Sequence;
        std::function<void()> Action;
    };
    void Tick();

    std::vector<Timer> _timers;
    std::uint64_t _sequence = 0;
    Subscription _tick;
};

}  // namespace cubeisles
