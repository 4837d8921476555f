/*
 * Measures frame rate in a coroutine that appends one reading per interval to a shared sample
 * list, then hands the filtered mean to the callback. The run token decides which coroutine may
 * touch that list, so it is checked after each wait.
 */
#include "gamemaster/QorGmFpsSampler.h"

#include "gamemaster/StandardDeviationEnumerableExtensions.h"
#include "platform/core/Time.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

QorLog& QorGmFpsSampler::Log() {
    static QorLog log("QorGmFpsSampler", DebugLevels::Info);
    return log;
}

float QorGmFpsSampler::Average(const std::vector<float>& samples) {
    // One extreme frame would pull a plain mean, so outliers go first. The empty check then
    // prevents a division by zero.
    const std::vector<float> kept =
        StandardDeviationEnumerableExtensions::SkipOutliers(samples, 1.0, [](float f) { return f; });
    if (kept.empty()) return 0;
    double sum = 0;
    for (float f : kept) sum += f;
    return static_cast<float>(sum / static_cast<double>(kept.size()));
}

void QorGmFpsSampler::TakeSample(int sampleCount, float sampleRate, std::function<void(float)> onComplete) {
    _snapshots.clear();
    // Replacing the token expires the previous run's weak reference, so that run ends without
    // calling its callback.
    _run = std::make_shared<int>(0);
    CoroutineController::StartCoroutine(Sample(sampleCount, sampleRate, std::move(onComplete), _run),
                                        OptionalKey(std::nullopt));
}

Routine QorGmFpsSampler::Sample(int sampleCount, float sampleRate, std::function<void(float)> onComplete,
                                std::shared_ptr<int> run) {
    const std::weak_ptr<int> mine = run;
    // Dropping the coroutine's own share leaves the member as owner; otherwise the token could
    // never expire while the coroutine lives.
    run.reset();
    const Wait interval = Wait::RealSeconds(sampleRate > 0 ? 1.0f / sampleRate : 0.1f);
    const Wait nextFrame = Wait::NextFrame();
    while (true) {
        if (mine.expired()) co_return;
        if (static_cast<int>(_snapshots.size()) >= sampleCount) break;
        co_yield interval;
        if (mine.expired()) co_return;
        // A frame of no length has no rate; the next frame with a length gives the sample.
        while (!(Time::UnscaledDeltaTime() > 0)) {
            co_yield nextFrame;
            if (mine.expired()) co_return;
        }
        // A frame of 0.02 seconds gives 50.
        _snapshots.push_back(1.0f / Time::UnscaledDeltaTime());
    }
    const float average = Average(_snapshots);
    if (onComplete) onComplete(average);
}

}  // namespace cubeisles
