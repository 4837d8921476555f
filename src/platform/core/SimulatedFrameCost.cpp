/*
 * Holds one process-wide frame cost and lengthens a simulated frame to it, in proportion to the
 * pixels on the screen at the time of the call.
 */
#include "platform/core/SimulatedFrameCost.h"

#include <algorithm>

#include "platform/render/Screen.h"

namespace cubeisles {
namespace {

struct Cost {
    float Milliseconds = 0;
    long long ReferencePixels = 1;
};

Cost& State() {
    static Cost cost;
    return cost;
}

}  // namespace

void SimulatedFrameCost::Set(float milliseconds, long long referencePixels) {
    State().Milliseconds = milliseconds > 0 ? milliseconds : 0;
    // At least 1, since Stretch divides by it.
    State().ReferencePixels = std::max(1LL, referencePixels);
}

float SimulatedFrameCost::Milliseconds() {
    return State().Milliseconds;
}

float SimulatedFrameCost::Stretch(float frameSeconds) {
    const Cost& cost = State();
    if (cost.Milliseconds <= 0) return frameSeconds;
    const double pixels = static_cast<double>(Screen::Width()) * static_cast<double>(Screen::Height());
    // With 40 ms at 1,000,000 pixels, a screen of 500,000 gives 0.02 s, longer than a 1/60 s
    // frame; at 250,000 it gives 0.01 s and the frame keeps its 1/60 s.
    const double seconds = cost.Milliseconds / 1000.0 * pixels / static_cast<double>(cost.ReferencePixels);
    return std::max(frameSeconds, static_cast<float>(seconds));
}

}  // namespace cubeisles
