// The meter benchmarks' test signal: pink-ish noise (white noise through a one-pole low-pass
// plus the white part), the same for a given seed.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace stagehand::bench {

inline std::vector<float> pinkishNoise(std::size_t samples, unsigned seed) {
    std::vector<float> x(samples);
    std::mt19937 random(seed);
    std::normal_distribution<float> white(0, 0.05f);
    float low = 0;
    for (float& v : x) {
        const float w = white(random);
        low += 0.02f * (w - low);
        v = 0.5f * w + 4 * low;
    }
    return x;
}

}  // namespace stagehand::bench
