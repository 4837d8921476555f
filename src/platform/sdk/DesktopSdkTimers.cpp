/*
 * Keeps the waiting actions in a plain list that `After` fills and `RunDue` empties, driven by the
 * network-stage subscription or by the owner's own call.
 */
#include "platform/sdk/DesktopSdkTimers.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace cubeisles {

DesktopSdkTimers::DesktopSdkTimers(bool tickItself) {
    if (tickItself) _tick = Engine::Loop().NetworkStage.Subscribe([this] { RunDue(); });
}

DesktopSdkTimers::~DesktopSdkTimers() {
    _tick.Reset();
}

void DesktopSdkTimers::After(double seconds, std::function<void()> action) {
    _timers.push_back(
        {Time::RealTime() + std::max(0.0, seconds), Time::FrameCount(), ++_sequence, std::move(action)});
}

void DesktopSdkTimers::RunDue() {
    const double now = Time::RealTime();
    // A timer set in frame 10 with zero seconds fails `Frame < frame` there and runs in frame 11
    // at the earliest.
    const std::uint64_t frame = Time::FrameCount();
    // Due timers leave `_timers` before an action runs, so an action may call `After` without
    // disturbing the loop over them.
    std::vector<Timer> due;
    for (auto it = _timers.begin(); it != _timers.end();) {
        // The same slack as the routines' waits keeps sums of frame times from slipping a frame.
        if (it->Due <= now + 1e-6 && it->Frame < frame) {
            due.push_back(std::move(*it));
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.Due != b.Due ? a.Due < b.Due : a.Sequence < b.Sequence;
    });
    for (Timer& timer : due) timer.Action();
}

}  // namespace cubeisles
