// The trainer's second-order sections; see sections.h.
#include "app/feedback/sections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand {

namespace {

meter::Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    meter::Biquad s;
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
    return s;
}

double angular(double frequency, double sampleRate) {
    return 2 * std::numbers::pi * std::clamp(frequency, 1.0, 0.49 * sampleRate) / sampleRate;
}

}  // namespace

meter::Biquad bandPassSection(double frequency, double q, double sampleRate) {
    const double w0 = angular(frequency, sampleRate);
    const double alpha = std::sin(w0) / (2 * std::max(q, 0.1));
    return normalised(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w0), 1 - alpha);
}

meter::Biquad peakingSection(double frequency, double q, double gainDb, double sampleRate) {
    if (gainDb == 0) return {};
    const double a = std::pow(10.0, gainDb / 40);
    const double w0 = angular(frequency, sampleRate);
    const double alpha = std::sin(w0) / (2 * std::max(q, 0.1));
    const double c = std::cos(w0);
    return normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

meter::Biquad highPassSection(double frequency, double sampleRate) {
    const double w0 = angular(frequency, sampleRate);
    const double alpha = std::sin(w0) / std::numbers::sqrt2;  // Q = 1/sqrt 2
    const double c = std::cos(w0);
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

std::complex<double> responseAt(const meter::Biquad& section, double frequency, double sampleRate) {
    return section.response(2 * std::numbers::pi * frequency / sampleRate);
}

}  // namespace stagehand
