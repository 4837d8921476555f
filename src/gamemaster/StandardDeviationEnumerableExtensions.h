#pragma once
// Drops the outliers of a sequence of measurements: the elements whose value lies more than k standard
// deviations (population) from the mean. With k = 1 at least one element always stays.

#include <cmath>
#include <vector>

namespace cubeisles {

struct StandardDeviationEnumerableExtensions {
    template <class T, class Selector>
    static std::vector<T> SkipOutliers(const std::vector<T>& sequence, double k, Selector selector) {
        if (sequence.empty()) return {};
        double sum = 0;
        for (const T& element : sequence) sum += static_cast<double>(selector(element));
        const double mean = sum / static_cast<double>(sequence.size());
        double squares = 0;
        for (const T& element : sequence) {
            const double d = static_cast<double>(selector(element)) - mean;
            squares += d * d;
        }
        const double deviation = std::sqrt(squares / static_cast<double>(sequence.size()));
        std::vector<T> kept;
        for (const T& element : sequence)
            if (std::fabs(static_cast<double>(selector(element)) - mean) <= k * deviation)
                kept.push_back(element);
        return kept;
    }
};

}  // namespace cubeisles
