#include "app/meter/band_filter_design.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace stagehand::meter {

double bandCentre(int n) {
    return 1000.0 * std::pow(10.0, n / 10.0);
}

double nominalBandCentre(int n) {
    // The preferred numbers of one decade, repeated over the decades.
    static constexpr double kDecade[] = {10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80};
    const int shifted = n + 30;             // band -30 is 1 Hz
    if (shifted < 0) return bandCentre(n);  // below 1 Hz: no preferred number
    return kDecade[shifted % 10] * std::pow(10.0, shifted / 10 - 1);
}

double lowerBandEdge(int n) {
    return bandCentre(n) * std::pow(10.0, -0.05);
}
double upperBandEdge(int n) {
    return bandCentre(n) * std::pow(10.0, 0.05);
}

std::array<float, kHalfBandTapCount> halfBandLowPass() {
    constexpr int m = int(kHalfBandTapCount) / 2;
    constexpr double beta = 7.857;
    auto besselI0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 40; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    std::array<float, kHalfBandTapCount> taps{};
    for (int i = 0; i < int(kHalfBandTapCount); ++i) {
        const int n = i - m;
        const double ideal =
            n == 0 ? 0.5 : std::sin(std::numbers::pi * n / 2) / (std::numbers::pi * n);
        const double r = double(n) / m;
        taps[std::size_t(i)] =
            float(ideal * besselI0(beta * std::sqrt(1 - r * r)) / besselI0(beta));
    }
    return taps;
}

BandFilter designBandFilter(int n, double sampleRate, int prototypeOrder) {
    return designBandPass(lowerBandEdge(n), upperBandEdge(n), sampleRate, prototypeOrder);
}

BandFilter designBandPass(double lowerEdge, double upperEdge, double sampleRate,
                          int prototypeOrder) {
    using Complex = std::complex<double>;
    const double pi = std::numbers::pi;
    const double k = 2 * sampleRate;
    auto prewarp = [&](double f) { return k * std::tan(pi * f / sampleRate); };
    const double w1 = prewarp(lowerEdge), w2 = prewarp(upperEdge);
    const double w0 = std::sqrt(w1 * w2), bandwidth = w2 - w1;

    // Each Butterworth low-pass pole p becomes two band-pass poles, the roots of
    // s² - p·B·s + w0² = 0. The conjugate of a complex prototype pole gives the conjugates of its
    // roots, so one pole of each conjugate pair is kept: both roots of each upper prototype
    // pole, one root of the real one.
    auto root = [&](Complex p, double sign) {
        return (p * bandwidth + sign * std::sqrt(p * p * bandwidth * bandwidth - 4 * w0 * w0)) /
               2.0;
    };
    BandFilter filter;
    auto addSection = [&](Complex s) {
        const Complex z = (k + s) / (k - s);
        Biquad& section = filter.sections[std::size_t(filter.order++)];
        section.b0 = 1;
        section.b1 = 0;
        section.b2 = -1;  // one zero at 0 Hz and one at the Nyquist frequency
        section.a1 = -2 * z.real();
        section.a2 = std::norm(z);
    };
    const int order = prototypeOrder == 4 ? 4 : 3;
    for (int i = 0; i < order; ++i) {
        const Complex p = std::polar(1.0, pi * (2 * i + order + 1) / (2 * order));
        if (p.imag() > 1e-12) {
            addSection(root(p, 1));
            addSection(root(p, -1));
        } else if (std::abs(p.imag()) <= 1e-12) {
            addSection(root(p, 1));
        }
    }
    const double wCentre = 2 * std::atan(w0 / k);
    Complex h = 1;
    for (int i = 0; i < filter.order; ++i) h *= filter.sections[std::size_t(i)].response(wCentre);
    const double gain = std::pow(1 / std::abs(h), 1.0 / filter.order);
    for (int i = 0; i < filter.order; ++i) {
        filter.sections[std::size_t(i)].b0 *= gain;
        filter.sections[std::size_t(i)].b2 *= gain;
    }
    return filter;
}

}  // namespace stagehand::meter
