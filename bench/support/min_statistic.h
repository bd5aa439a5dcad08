// The smallest of a benchmark's repetitions, reported beside Google Benchmark's mean and median:
// pass to ComputeStatistics("min", minStatistic).
#pragma once

#include <algorithm>
#include <vector>

namespace stagehand {

inline double minStatistic(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

}  // namespace stagehand
