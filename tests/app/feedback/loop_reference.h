// The trainer loop's gain and phase worked out from the room's and the strip's parameters with the
// textbook bilinear designs, written here apart from the code under test: where the loop's phase
// comes round to zero, and how far its gain is from 1 there. Main thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "app/feedback/room_model.h"
#include "app/feedback/strip_eq.h"

namespace stagehand::testing {

// A second-order section's response from its unnormalised coefficients.
inline std::complex<double> section(double f, double rate, double b0, double b1, double b2,
                                    double a0, double a1, double a2) {
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f / rate);
    return (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z);
}

// Band-pass with unit peak gain, peaking EQ and Butterworth high-pass (the audio EQ cookbook).
inline std::complex<double> bandPass(double f, double rate, double f0, double q) {
    const double w = 2 * std::numbers::pi * f0 / rate, al = std::sin(w) / (2 * q);
    return section(f, rate, al, 0, -al, 1 + al, -2 * std::cos(w), 1 - al);
}
inline std::complex<double> peak(double f, double rate, double f0, double q, double db) {
    const double A = std::pow(10.0, db / 40), w = 2 * std::numbers::pi * f0 / rate;
    const double al = std::sin(w) / (2 * q), c = std::cos(w);
    return section(f, rate, 1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
}
inline std::complex<double> highPass(double f, double rate, double f0) {
    const double w = 2 * std::numbers::pi * f0 / rate, al = std::sin(w) / (2 / std::sqrt(2.0));
    const double c = std::cos(w);
    return section(f, rate, (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}

// Microphone to microphone once round, at a fader of 0 dB.
inline std::complex<double> loopGain(const RoomModel& room, const StripEq& strip, double f) {
    const double rate = room.sampleRate;
    std::complex<double> path = room.leak;
    for (const RoomResonance& r : room.resonances)
        path += r.gain * bandPass(f, rate, r.frequency, r.q);
    path *= std::polar(1.0, -2 * std::numbers::pi * f * room.delaySamples / rate);
    std::complex<double> eq = highPass(f, rate, StripEq::kHighPassHz);
    for (std::size_t i = 0; i < StripEq::kNotches; ++i) {
        const NotchSetting& n = strip.notch(i);
        if (n.on) eq *= peak(f, rate, n.frequency, double(n.q), double(n.depth));
    }
    return path * eq;
}

// A frequency where the loop's phase is zero, and the loop's gain there at 0 dB of fader.
struct Crossing {
    double frequency;
    double gain;
};

// Every zero-phase crossing from 60 Hz to 12 kHz, the strongest first.
inline std::vector<Crossing> crossings(const RoomModel& room, const StripEq& strip) {
    std::vector<Crossing> found;
    std::complex<double> before = loopGain(room, strip, 60);
    for (double f = 60.1; f < 12000; f += 0.1) {
        const std::complex<double> g = loopGain(room, strip, f);
        if (g.real() > 0 && (before.imag() < 0) != (g.imag() < 0))
            found.push_back({f, std::abs(g)});
        before = g;
    }
    std::sort(found.begin(), found.end(),
              [](const Crossing& a, const Crossing& b) { return a.gain > b.gain; });
    return found;
}

// dB of fader at which the loop's gain reaches 1 at a crossing.
inline double marginDb(const Crossing& c) {
    return -20 * std::log10(c.gain);
}

}  // namespace stagehand::testing
