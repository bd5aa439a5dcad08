// Measuring what the trainer's loop played: the RMS of the newest samples, and the frequency of a
// nearly pure tone from its rising zero crossings (interpolated). Main thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace stagehand::testing {

inline double rmsOfLast(std::span<const float> v, std::size_t count) {
    const std::size_t n = std::min(v.size(), count);
    double sum = 0;
    for (std::size_t i = v.size() - n; i < v.size(); ++i) sum += double(v[i]) * double(v[i]);
    return n > 0 ? std::sqrt(sum / double(n)) : 0;
}

// Over the newest `count` samples; 0 without two crossings.
inline double toneFrequency(std::span<const float> v, std::size_t count, int sampleRate) {
    const std::size_t from = v.size() - std::min(v.size(), count);
    double first = -1, last = -1;
    int periods = -1;
    for (std::size_t i = from + 1; i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            const double t = double(i - 1) + double(v[i - 1]) / double(v[i - 1] - v[i]);
            if (first < 0) first = t;
            last = t;
            ++periods;
        }
    }
    return periods > 0 ? periods * sampleRate / (last - first) : 0;
}

}  // namespace stagehand::testing
