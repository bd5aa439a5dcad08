/*
 * Turns averaged spectra into a delay in seconds. find writes the chosen spectrum into the
 * transform's own buffer, keeps a copy in spectrum_, inverts, and takes a first position from
 * peakPosition. It then narrows that position by evaluating the inverse transform at fractional
 * samples through magnitudeAt, which reads the copy. A measured response has no spectra to
 * evaluate, so delayOfImpulseResponse relies on the parabola alone.
 */
#include "app/system/delay_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::system {

double speedOfSound(double celsius) {
    constexpr double kZero = 273.15;
    return 343.0 * std::sqrt(std::max(celsius + kZero, 1.0) / (20.0 + kZero));
}

double peakPosition(std::span<const double> ir) {
    if (ir.empty()) return 0;
    std::size_t peak = 0;
    for (std::size_t i = 1; i < ir.size(); ++i)
        if (std::abs(ir[i]) > std::abs(ir[peak])) peak = i;
    // At either end one neighbour is missing, so the peak stays on its whole sample.
    if (peak == 0 || peak + 1 >= ir.size()) return double(peak);
    const double a = std::abs(ir[peak - 1]), b = std::abs(ir[peak]), c = std::abs(ir[peak + 1]);
    const double curve = a - 2 * b + c;
    // Zero curvature would divide by zero below. With magnitudes 1, 3, 2 the curvature is -3 and
    // the offset 0.5 * (1 - 2) / -3 = 0.17, towards the larger neighbour.
    if (curve >= 0) return double(peak);
    return double(peak) + std::clamp(0.5 * (a - c) / curve, -0.5, 0.5);
}

DelayFinder::DelayFinder(int fftSize) : fft_(fftSize), spectrum_(std::size_t(fft_.bins())) {}

double DelayFinder::magnitudeAt(double t) const {
    // h(t) = (1/N) Σ_k c_k Re(H_k e^{j2πkt/N}), c_k = 2 but for the DC and Nyquist bins.
    const auto n = double(fft_.size());
    const std::complex<double> step = std::polar(1.0, 2 * std::numbers::pi * t / n);
    std::complex<double> turn = 1;
    double sum = 0;
    const std::size_t last = spectrum_.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        // The half spectrum holds one bin of each conjugate pair, so inner bins count twice; DC
        // and Nyquist have no partner.
        const double weight = k == 0 || k == last ? 1.0 : 2.0;
        sum += weight * (spectrum_[k] * turn).real();
        turn *= step;
    }
    return std::abs(sum) / n;
}

DelayEstimate DelayFinder::find(std::span<const double> referencePower,
                                std::span<const std::complex<double>> crossSpectrum,
                                double sampleRate, DelayMethod method) {
    auto spectrum = fft_.spectrum();
    const std::size_t bins =
        std::min({spectrum.size(), crossSpectrum.size(), referencePower.size()});
    double floor = 0;
    for (std::size_t k = 0; k < bins; ++k) floor = std::max(floor, referencePower[k]);
    // The limit lies 120 dB below the strongest bin. The comparison with it is strict, so a
    // reference that is zero throughout is never divided by.
    floor *= 1e-12;  // bins the reference does not excite are left out of H1
    bool any = false;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        std::complex<double> v = 0;
        if (k < bins) {
            if (method == DelayMethod::CrossCorrelation)
                v = crossSpectrum[k];
            else if (referencePower[k] > floor)
                v = crossSpectrum[k] / referencePower[k];
        }
        spectrum[k] = v;
        any = any || std::norm(v) > 0;
    }
    if (!any || sampleRate <= 0) return {};
    std::copy(spectrum.begin(), spectrum.end(), spectrum_.begin());
    fft_.inverse();
    auto ir = fft_.input();
    // Golden-section search of the band-limited peak within a sample of the parabola's.
    double lo = peakPosition(ir) - 1, hi = lo + 2;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double fa = magnitudeAt(a), fb = magnitudeAt(b);
    // Each step keeps 0.618 of the interval and reuses one of the two magnitudes, so it costs a
    // single new evaluation. After 24 steps the two samples have shrunk to about 0.00002.
    for (int i = 0; i < 24; ++i) {
        if (fa > fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = magnitudeAt(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = magnitudeAt(b);
        }
    }
    double at = (lo + hi) / 2;
    // The response is circular, so its second half stands for negative time: in a frame of 1024,
    // position 1000 becomes -24.
    if (at > double(ir.size()) / 2) at -= double(ir.size());
    return {true, at / sampleRate};
}

DelayEstimate delayOfImpulseResponse(std::span<const double> ir, double sampleRate) {
    if (ir.empty() || sampleRate <= 0) return {};
    return {true, peakPosition(ir) / sampleRate};
}

}  // namespace stagehand::system
