#pragma once
// Caps the frame rate of the desktop loop by sleeping until the next frame's start time. Start times
// advance by whole periods, so the average rate holds when single sleeps overshoot; after a stall of
// more than a period the schedule restarts instead of racing to catch up. With vertical sync working
// the swap already waits, and the pacer keeps a little slack so it never pushes a frame past a refresh.

namespace cubeisles {

class FramePacer {
public:
    /// Slack kept with vertical sync on, in seconds.
    static constexpr double kVSyncSlack = 0.002;

    /// `fps` of 0 or less: no cap.
    explicit FramePacer(int fps = 60) { SetTargetFrameRate(fps); }

    void SetTargetFrameRate(int fps);
    void SetVSyncActive(bool active) { _vsync = active; }
    double Period() const { return _period; }

    /// Called when a frame has been presented at `now` (seconds on any steady clock): how long to sleep
    /// before the next frame begins.
    double WaitAfterFrame(double now);

private:
    double _period = 1.0 / 60.0;
    double _next = -1;  ///< when the next frame should begin; negative before the first frame
    bool _vsync = false;
};

}  // namespace cubeisles
