// Second-order filter designs; see filter_design.h. Any thread; no allocation.
#include "engine/audio/realtime/filter_design.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace stagehand::realtime {

namespace {

// Turns a frequency, a gain in dB and, where the shape needs one, a quality factor into the
// coefficients of one second-order filter. Each design gets its angle from angular(), fills a Raw
// with six unscaled doubles and has normalise() divide them by a0. magnitudeAt() works the other
// way, from finished coefficients to a gain.
struct Raw {
    double b0, b1, b2, a0, a1, a2;
};

BiquadCoefficients normalise(const Raw& r) {
    BiquadCoefficients c;
    // At 0 dB the shelves and the peak have a == 1, which makes numerator and denominator equal
    // term by term, so an exact comparison works.
    if (r.b0 == r.a0 && r.b1 == r.a1 && r.b2 == r.a2) return c;  // exactly flat: pass through
    c.b0 = static_cast<float>(r.b0 / r.a0);
    c.b1 = static_cast<float>(r.b1 / r.a0);
    c.b2 = static_cast<float>(r.b2 / r.a0);
    c.a1 = static_cast<float>(r.a1 / r.a0);
    c.a2 = static_cast<float>(r.a2 / r.a0);
    return c;
}

// Keeps the design frequency strictly between 0 and the Nyquist frequency.
double angular(double frequency, double sampleRate) {
    // At 48000 Hz a request for 30000 Hz becomes 23520 Hz.
    const double f = std::clamp(frequency, 1.0, 0.49 * sampleRate);
    return 2.0 * std::numbers::pi * f / sampleRate;
}

Raw shelf(double frequency, double gainDb, double sampleRate, bool low) {
    // Square root of the linear gain, because the plateau reaches a * a: +6 dB gives a = 1.413 and
    // a plateau of 1.995.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = angular(frequency, sampleRate);
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / std::numbers::sqrt2;  // slope 1
    const double k = 2.0 * std::sqrt(a) * alpha;
    const double sign = low ? 1.0 : -1.0;
    return {a * ((a + 1) - sign * (a - 1) * cosw + k),
            sign * 2 * a * ((a - 1) - sign * (a + 1) * cosw),
            a * ((a + 1) - sign * (a - 1) * cosw - k),
            (a + 1) + sign * (a - 1) * cosw + k,
            -sign * 2 * ((a - 1) + sign * (a + 1) * cosw),
            (a + 1) + sign * (a - 1) * cosw - k};
}

}  // namespace

BiquadCoefficients lowShelf(double frequency, double gainDb, double sampleRate) {
    return normalise(shelf(frequency, gainDb, sampleRate, true));
}

BiquadCoefficients highShelf(double frequency, double gainDb, double sampleRate) {
    return normalise(shelf(frequency, gainDb, sampleRate, false));
}

BiquadCoefficients peaking(double frequency, double q, double gainDb, double sampleRate) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = angular(frequency, sampleRate);
    // The floor keeps a q of zero from dividing by zero and a negative one from making the filter
    // unstable.
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.01));
    const double cosw = std::cos(w0);
    return normalise(
        {1 + alpha * a, -2 * cosw, 1 - alpha * a, 1 + alpha / a, -2 * cosw, 1 - alpha / a});
}

BiquadCoefficients highPass(double frequency, double q, double sampleRate) {
    const double w0 = angular(frequency, sampleRate);
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.01));
    const double cosw = std::cos(w0);
    // The numerator sums to zero, so a constant offset is removed entirely, while the gain at the
    // Nyquist frequency is 1.
    return normalise(
        {(1 + cosw) / 2, -(1 + cosw), (1 + cosw) / 2, 1 + alpha, -2 * cosw, 1 - alpha});
}

double magnitudeAt(const BiquadCoefficients& c, double frequency, double sampleRate) {
    // Unlike in the designs, the frequency is not clamped here.
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2;
    const std::complex<double> den = 1.0 + double(c.a1) * z1 + double(c.a2) * z2;
    return std::abs(num / den);
}

}  // namespace stagehand::realtime
