// The A-weighting filter's recipe written the plain way: one sample at a time, every section in
// turn, from a cleared state, its state carried from one buffer to the next. The filter must give
// exactly these bits; the tests and the benchmark compare against it. Compile with
// -ffp-contract=off, as the filter is.
#pragma once

#include <span>

#include "app/meter/a_weight.h"

namespace stagehand::testing_support {

struct AWeightSequentialRecipe {
    AWeight::Coefficients c;
    float z1a = 0, z1b = 0, z2 = 0, z3 = 0, z4a = 0, z4b = 0;

    explicit AWeightSequentialRecipe(const AWeight::Coefficients& coefficients) : c(coefficients) {}

    void process(std::span<float> samples) {
        constexpr float kEpsilon = 2.0611537e-9f;  // e^-20 in single precision
        for (float& sample : samples) {
            const float x = sample;
            z1a = z1a + c.w1 * ((x - z1a) + kEpsilon);
            const float x1 = x - z1a;
            z1b = z1b + c.w1 * ((x1 - z1b) + kEpsilon);
            const float x2 = x1 - z1b;
            z2 = z2 + c.w2 * ((x2 - z2) + kEpsilon);
            const float x3 = x2 - z2;
            z3 = z3 + c.w3 * ((x3 - z3) + kEpsilon);
            const float x4 = x3 - z3;
            const float previous = z4b;
            z4a = z4a + c.w4 * (x4 - z4a);
            z4b = z4b + c.w4 * (z4a - z4b);
            sample = c.g * (0.25f * previous + 0.75f * z4b);
        }
    }
};

}  // namespace stagehand::testing_support
