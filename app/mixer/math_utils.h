// The clamped linear map used by the knobs, the channel gain and the meters. Pure, any thread.
#pragma once

#include <limits>

namespace stagehand {

struct MathUtils {
    // Maps v from oMin..oMax onto nMin..nMax in single precision and clamps the result, testing
    // the upper bound first; a not-a-number result is returned unchanged.
    static float linearConversion(float originalValue, float originalMin, float originalMax,
                                  float newMin, float newMax) {
        const float span = originalMax - originalMin;
        const float scaled = (originalValue - originalMin) * (newMax - newMin);
        // An empty range gives what IEEE division by zero gives (an infinity, or not a number for
        // 0 / 0), without dividing by zero.
        float r = span != 0    ? scaled / span + newMin
                  : scaled > 0 ? std::numeric_limits<float>::infinity()
                  : scaled < 0 ? -std::numeric_limits<float>::infinity()
                               : std::numeric_limits<float>::quiet_NaN();
        if (r > newMax) return newMax;
        if (r < newMin) return newMin;
        return r;
    }
};

}  // namespace stagehand
