#pragma once
// Measures the frame rate: a number of samples taken at a rate per second of real time, each the inverse
// of the last frame's real duration, averaged once the outliers (beyond one standard deviation) are
// dropped. A frame of no length is no sample; the sampler waits for the next one. A new measurement
// replaces one still running.

#include <functional>
#include <memory>
#include <vector>

#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorGmFpsSampler {
public:
    void TakeSample(int sampleCount, float sampleRate, std::function<void(float averageFps)> onComplete);
    const std::vector<float>& Snapshots() const { return _snapshots; }
    /// The mean of the samples within one standard deviation of their mean (0 for none).
    static float Average(const std::vector<float>& samples);

    /// Component "QorGmFpsSampler", level Info.
    static QorLog& Log();

private:
    Routine Sample(int sampleCount, float sampleRate, std::function<void(float)> onComplete,
                   std::shared_ptr<int> run);

    std::vector<float> _snapshots;
    std::shared_ptr<int> _run;  ///< the measurement in force; a replaced one sees its token gone
};

}  // namespace cubeisles
