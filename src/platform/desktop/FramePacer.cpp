#include "platform/desktop/FramePacer.h"

namespace cubeisles {

void FramePacer::SetTargetFrameRate(int fps) {
    double period = fps > 0 ? 1.0 / fps : 0.0;
    if (period != _period) _next = -1;
    _period = period;
}

double FramePacer::WaitAfterFrame(double now) {
    if (_period <= 0) return 0;
    if (_next < 0) {
        // The first frame has already taken its time: the next one may begin now.
        _next = now;
        return 0;
    }
    _next += _period;
    double wait = _next - now;
    if (wait < -_period) {
        _next = now;
        return 0;
    }
    if (_vsync) wait -= kVSyncSlack;
    return wait > 0 ? wait : 0;
}

}  // namespace cubeisles
