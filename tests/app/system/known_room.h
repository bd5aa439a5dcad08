// A room built by hand for the measurement tests: the sound arrives after a fractional delay
// through a peaking filter, followed by an exponentially decaying noise tail of a given decay
// time (the same in every band) and level relative to the direct sound. Written independently
// of the code under test: a windowed-sinc delay, the textbook peaking biquad, a seeded noise.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "app/system/room_convolver.h"

namespace stagehand::system::testing {

struct RoomSpec {
    double rate = 48000;
    double delaySeconds = 0.012345;
    double peakHz = 2000, peakDb = 6, peakQ = 2;
    double decaySeconds = 0.8;  // the tail's reverberation time (60 dB)
    double tailDb = -20;        // tail energy relative to the direct sound's
    double lengthSeconds = 1.2;
};

struct Peaking {
    double b0, b1, b2, a1, a2;
    Peaking(double rate, double hz, double db, double q) {
        const double a = std::pow(10.0, db / 40), w = 2 * std::numbers::pi * hz / rate;
        const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha / a;
        b0 = (1 + alpha * a) / a0;
        b1 = -2 * std::cos(w) / a0;
        b2 = (1 - alpha * a) / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha / a) / a0;
    }
    std::complex<double> response(double hz, double rate) const {
        const auto z = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
        return (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
    }
    void run(std::vector<double>& x) const {
        double s1 = 0, s2 = 0;
        for (double& v : x) {
            const double y = b0 * v + s1;
            s1 = b1 * v - a1 * y + s2;
            s2 = b2 * v - a2 * y;
            v = y;
        }
    }
};

inline Peaking roomFilter(const RoomSpec& spec) {
    return Peaking(spec.rate, spec.peakHz, spec.peakDb, spec.peakQ);
}

inline std::vector<double> knownRoom(const RoomSpec& spec) {
    const auto n = std::size_t(spec.lengthSeconds * spec.rate);
    std::vector<double> direct(n, 0.0), tail(n, 0.0);
    // The delay: a Blackman-windowed sinc, 64 taps either side of the arrival.
    const double at = spec.delaySeconds * spec.rate;
    const int half = 64;
    for (int i = int(at) - half; i <= int(at) + half; ++i) {
        if (i < 0 || std::size_t(i) >= n) continue;
        const double x = double(i) - at;
        const double sinc =
            std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double u = (x + half + 1) / (2.0 * half + 2);
        const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * u) +
                         0.08 * std::cos(4 * std::numbers::pi * u);
        direct[std::size_t(i)] = sinc * w;
    }
    // The tail: from 1 ms after the arrival, amplitude falling 60 dB per decay time.
    std::mt19937 random(1234);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const auto start = std::size_t(at + 0.001 * spec.rate);
    double tailEnergy = 0;
    for (std::size_t i = start; i < n; ++i) {
        const double t = double(i - start) / spec.rate;
        tail[i] = gauss(random) * std::pow(10.0, -3 * t / spec.decaySeconds);
        tailEnergy += tail[i] * tail[i];
    }
    double directEnergy = 0;
    for (double v : direct) directEnergy += v * v;
    const double scale = std::sqrt(directEnergy / tailEnergy * std::pow(10.0, spec.tailDb / 10));
    std::vector<double> room(n);
    for (std::size_t i = 0; i < n; ++i) room[i] = direct[i] + tail[i] * scale;
    roomFilter(spec).run(room);
    return room;
}

// What a microphone in the room hears: x convolved with the room (by the room convolver,
// checked against a direct sum in its own test; its latency taken out) plus white noise of
// noiseDbfs RMS.
inline std::vector<float> throughRoom(const std::vector<float>& x, const std::vector<double>& room,
                                      double noiseDbfs, std::uint32_t seed = 99) {
    std::vector<float> ir(room.begin(), room.end());
    RoomConvolver convolver(ir);
    std::vector<float> in(x);
    in.resize(x.size() + std::size_t(convolver.latency()), 0.0f);
    std::vector<float> out(in.size());
    convolver.process(in.data(), out.data(), in.size());
    out.erase(out.begin(), out.begin() + convolver.latency());
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, std::pow(10.0, noiseDbfs / 20));
    for (float& v : out) v += float(gauss(random));
    return out;
}

}  // namespace stagehand::system::testing
