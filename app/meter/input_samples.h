// The check every measurement makes of its raw input samples: a sample that is not a number or
// infinite would stay in every filter's state for good, so it is counted and measured as 0; a
// sample at or above the overload level is counted too. Pure code; any thread.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

namespace stagehand::meter {

// A sample at or above this fraction of full scale overloads the input.
inline constexpr float kOverloadLevel = 0.999f;

struct InputCheck {
    std::size_t nonFinite = 0;   // samples replaced by 0
    std::size_t overloaded = 0;  // finite samples at or above kOverloadLevel
};

// Copies count samples from in to out (in double precision), each non-finite one as 0.
inline InputCheck checkInput(const float* in, std::size_t count, double* out) {
    std::size_t nonFinite = 0, overloaded = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float a = std::fabs(in[i]);
        const bool finite = a <= std::numeric_limits<float>::max();
        nonFinite += finite ? 0 : 1;
        overloaded += finite && a >= kOverloadLevel ? 1 : 0;
        out[i] = finite ? double(in[i]) : 0.0;
    }
    return {nonFinite, overloaded};
}

}  // namespace stagehand::meter
