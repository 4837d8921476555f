#pragma once
// A frame cost for runs on the simulated clock, where every frame otherwise lasts exactly 1/60 s and
// every frame-rate measurement reads 60. A cost of N milliseconds at the size the run started with
// stretches each frame to N ms scaled by the pixels now drawn (never shorter than the clock's frame), so
// a lower resolution is a faster frame, as on a device whose frames are bound by filling pixels. The
// same cost, size and input give the same frames on every machine.

namespace cubeisles {

class SimulatedFrameCost {
public:
    /// Milliseconds a frame costs at `referencePixels` drawn pixels; 0 or less switches the cost off.
    static void Set(float milliseconds, long long referencePixels);
    static float Milliseconds();
    /// The length of a frame of `frameSeconds` on the simulated clock once the cost is paid.
    static float Stretch(float frameSeconds);
};

}  // namespace cubeisles
