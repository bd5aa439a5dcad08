// A-weighting filter: coefficients per sample rate and the per-sample section chain.
// Runs on the thread that owns the instance; the loop is branch-free and allocation-free.
#include "app/meter/a_weight.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace stagehand {
namespace {

constexpr float kTwoPi = 6.2831855f;
// The single-precision value of e^-20, added inside each high-pass update.
constexpr float kEpsilon = 2.0611537e-9f;

// Coefficient of a one-pole section whose corner is the fraction a of the sample rate:
// (2π a)(1 − 3a), the correction factor formed in double precision and rounded to single.
float sectionCoefficient(float a) {
    const auto correction = static_cast<float>(1.0 - 3.0 * static_cast<double>(a));
    return (kTwoPi * a) * correction;
}

// Gain that restores the level a section of corner fraction a takes away.
float sectionGain(float a) {
    return 2.0f / (2.0f - kTwoPi * a);
}

}  // namespace

bool AWeight::init(std::int32_t fsamp) {
    reset();
    _w1 = _w2 = _w3 = _w4 = _g = 0.0f;
    float lowPass = 0.0f;
    switch (fsamp) {
        case 44100:
            lowPass = 0.846f;
            break;
        case 48000:
            lowPass = 0.817f;
            break;
        case 88200:
            lowPass = 0.587f;
            break;
        case 96000:
            lowPass = 0.555f;
            break;
        default:
            return false;
    }
    const auto rate = static_cast<float>(fsamp);
    const float a1 = AW_F1 / rate;
    const float a2 = AW_F2 / rate;
    const float a3 = AW_F3 / rate;
    _w1 = sectionCoefficient(a1);
    _w2 = sectionCoefficient(a2);
    _w3 = sectionCoefficient(a3);
    _w4 = lowPass;
    _g = sectionGain(a3) * (sectionGain(a2) * (sectionGain(a1) * (sectionGain(a1) * 1.2502f)));
    return true;
}

void AWeight::reset() {
    _z1a = _z1b = _z2 = _z3 = _z4a = _z4b = 0.0f;
}

// The sections run as a pipeline: in one step, section k works on sample n - k, and each
// section's output waits in a register for the next section in the next step. Every sample still
// meets the same operations in the same order as in a plain sample-by-sample loop, so the results
// are the same to the bit, but the six sections' recursions no longer wait for each other and run
// side by side. Sections run last to first in a step, so each takes what the one before it made
// in the previous step.
void AWeight::process(std::span<float> input) {
    const float w1 = _w1, w2 = _w2, w3 = _w3, w4 = _w4, g = _g;
    float z1a = _z1a, z1b = _z1b, z2 = _z2, z3 = _z3, z4a = _z4a, z4b = _z4b;
    float* const s = input.data();
    const auto n = static_cast<std::ptrdiff_t>(input.size());
    constexpr std::ptrdiff_t kDepth = 6;           // sections in the pipeline
    float x1 = 0, x2 = 0, x3 = 0, x4 = 0, y4 = 0;  // outputs of sections 1 to 5 in flight
    // In step i, section k + 1 takes sample i - k; a section whose sample lies outside the buffer
    // does nothing (checked only in the first and last steps).
    auto step = [&](std::ptrdiff_t i, auto check) __attribute__((always_inline)) {
        auto at = [&](std::ptrdiff_t k) { return !check() || (i - k >= 0 && i - k < n); };
        // Two low-pass sections, then a two-tap average of the last one's outputs.
        if (at(5)) {
            const float previous = z4b;
            z4b = z4b + w4 * (y4 - z4b);
            s[i - 5] = g * (0.25f * previous + 0.75f * z4b);
        }
        if (at(4)) y4 = z4a = z4a + w4 * (x4 - z4a);
        // Four high-pass sections, each its input minus a one-pole low-pass of it.
        if (at(3)) {
            z3 = z3 + w3 * ((x3 - z3) + kEpsilon);
            x4 = x3 - z3;
        }
        if (at(2)) {
            z2 = z2 + w2 * ((x2 - z2) + kEpsilon);
            x3 = x2 - z2;
        }
        if (at(1)) {
            z1b = z1b + w1 * ((x1 - z1b) + kEpsilon);
            x2 = x1 - z1b;
        }
        if (at(0)) {
            const float x = s[i];
            z1a = z1a + w1 * ((x - z1a) + kEpsilon);
            x1 = x - z1a;
        }
    };
    const std::ptrdiff_t steadyFrom = kDepth - 1, steadyTo = std::max(steadyFrom, n);
    for (std::ptrdiff_t i = 0; i < steadyFrom; ++i) step(i, std::true_type{});
    for (std::ptrdiff_t i = steadyFrom; i < steadyTo; ++i) step(i, std::false_type{});
    for (std::ptrdiff_t i = steadyTo; i < n + kDepth - 1; ++i) step(i, std::true_type{});
    _z1a = z1a;
    _z1b = z1b;
    _z2 = z2;
    _z3 = z3;
    _z4a = z4a;
    _z4b = z4b;
}

}  // namespace stagehand
