// The clamped linear map used by the knobs, the channel gain and the meters. Pure, any thread.
#pragma once

namespace stagehand {

struct MathUtils {
    // Maps v from oMin..oMax onto nMin..nMax in single precision and clamps the result, testing
    // the upper bound first; a not-a-number result is returned unchanged.
    static float linearConversion(float originalValue, float originalMin, float originalMax,
                                  float newMin, float newMax) {
        float r = (originalValue - originalMin) * (newMax - newMin) / (originalMax - originalMin) +
                  newMin;
        if (r > newMax) return newMax;
        if (r < newMin) return newMin;
        return r;
    }
};

}  // namespace stagehand
