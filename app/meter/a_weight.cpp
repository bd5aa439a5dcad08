// A-weighting filter: coefficients per sample rate and the per-sample section chain.
// Runs on the thread that owns the instance; the loop is branch-free and allocation-free.
#include "app/meter/a_weight.h"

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

void AWeight::process(std::span<float> input) {
    const float w1 = _w1, w2 = _w2, w3 = _w3, w4 = _w4, g = _g;
    float z1a = _z1a, z1b = _z1b, z2 = _z2, z3 = _z3, z4a = _z4a, z4b = _z4b;
    for (float& sample : input) {
        // Four high-pass sections, each the input minus a one-pole low-pass of it.
        const float x = sample;
        z1a = z1a + w1 * ((x - z1a) + kEpsilon);
        const float x1 = x - z1a;
        z1b = z1b + w1 * ((x1 - z1b) + kEpsilon);
        const float x2 = x1 - z1b;
        z2 = z2 + w2 * ((x2 - z2) + kEpsilon);
        const float x3 = x2 - z2;
        z3 = z3 + w3 * ((x3 - z3) + kEpsilon);
        const float x4 = x3 - z3;
        // Two low-pass sections, then a two-tap average of the last one's outputs.
        const float previous = z4b;
        z4a = z4a + w4 * (x4 - z4a);
        z4b = z4b + w4 * (z4a - z4b);
        sample = g * (0.25f * previous + 0.75f * z4b);
    }
    _z1a = z1a;
    _z1b = z1b;
    _z2 = z2;
    _z3 = z3;
    _z4a = z4a;
    _z4b = z4b;
}

}  // namespace stagehand
