// Test support: the steady-state gain of the A-weighting filter at a frequency, worked out from
// the transfer function of its sections as the filter's recipe describes them (not by running
// the filter): four one-pole high-passes (1 − w)(1 − z⁻¹) / (1 − (1 − w) z⁻¹), two one-pole
// low-passes w4 / (1 − (1 − w4) z⁻¹), the two-tap average 0.75 + 0.25 z⁻¹ and the gain. The tiny
// offset the recipe adds in each high-pass is left out. 44100 Hz only (w4 = 0.846).
#pragma once

#include <cmath>
#include <complex>
#include <numbers>

namespace stagehand::testing_support {

inline double aWeightTransferGainDb(double hz, int rate = 44100) {
    const std::complex<double> zi = std::polar(1.0, -2 * std::numbers::pi * hz / rate);  // z⁻¹
    const auto w = [rate](double corner) {
        const double a = corner / rate;
        return 2 * std::numbers::pi * a * (1 - 3 * a);
    };
    const auto k = [rate](double corner) { return 2 / (2 - 2 * std::numbers::pi * corner / rate); };
    const auto highPass = [&](double c) {
        return (1 - w(c)) * (1.0 - zi) / (1.0 - (1 - w(c)) * zi);
    };
    const auto lowPass = [&](double w4) { return w4 / (1.0 - (1 - w4) * zi); };
    const std::complex<double> h = k(20.599) * k(20.599) * k(107.652) * k(737.862) * 1.2502 *
                                   highPass(20.599) * highPass(20.599) * highPass(107.652) *
                                   highPass(737.862) * lowPass(0.846) * lowPass(0.846) *
                                   (0.75 + 0.25 * zi);
    return 20 * std::log10(std::abs(h));
}

// The spread of the mean square of `length` consecutive samples of a sine against its mean
// square, by the phase the window starts at: |sin(L ω) / (L sin ω)|. A window of whole periods
// has none.
inline double sineWindowSpread(double hz, int rate, int length) {
    const double omega = 2 * std::numbers::pi * hz / rate;
    return std::fabs(std::sin(length * omega) / (length * std::sin(omega)));
}

}  // namespace stagehand::testing_support
