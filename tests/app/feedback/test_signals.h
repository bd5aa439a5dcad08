// Test signals for the feedback finder: seeded pink noise, a tone growing at a steady rate in dB,
// and the music it must leave alone (a held chord with harmonics, a sung note with vibrato, a
// kick drum pattern). 48 kHz mono; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace stagehand::testing {

inline constexpr int kRate = 48000;

// Pink noise of the given RMS: seeded white noise through the usual sum of first-order filters
// (within 0.5 dB of -3 dB per octave over the audio band), scaled by its own measured RMS.
inline std::vector<float> pinkNoise(std::size_t count, double rms, std::uint32_t seed) {
    std::vector<double> v(count);
    std::uint32_t state = seed ? seed : 1;
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    double sum = 0;
    for (double& out : v) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = double(state) / 4294967296.0 * 2.0 - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        out = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        sum += out * out;
    }
    const double scale = count ? rms / std::sqrt(sum / double(count)) : 0;
    std::vector<float> f(count);
    for (std::size_t i = 0; i < count; ++i) f[i] = float(v[i] * scale);
    return f;
}

// Adds a sine at hz that starts at `start` seconds with amplitude fromDb (dB of full scale) and
// grows by dbPerSecond up to toDb, where it holds.
inline void addGrowingTone(std::vector<float>& v, double hz, double start, double fromDb,
                           double dbPerSecond, double toDb = 0) {
    for (std::size_t n = 0; n < v.size(); ++n) {
        const double t = double(n) / kRate - start;
        if (t < 0) continue;
        const double amplitude = std::pow(10.0, std::min(fromDb + dbPerSecond * t, toDb) / 20.0);
        v[n] += float(amplitude * std::sin(2 * std::numbers::pi * hz * t));
    }
}

// A note: partials n = 1..count at n times the (possibly moving) fundamental, amplitude 1/n,
// the whole scaled by amplitude. vibratoDepth is the fundamental's swing as a ratio (0.03 is
// half a semitone), vibratoHz its rate.
inline void addNote(std::vector<float>& v, double hz, double amplitude, int partials,
                    double vibratoDepth = 0, double vibratoHz = 0) {
    double phase = 0;
    for (std::size_t n = 0; n < v.size(); ++n) {
        const double t = double(n) / kRate;
        const double f = hz * (1 + vibratoDepth * std::sin(2 * std::numbers::pi * vibratoHz * t));
        phase += 2 * std::numbers::pi * f / kRate;
        double s = 0;
        for (int k = 1; k <= partials; ++k) s += std::sin(k * phase) / k;
        v[n] += float(amplitude * s);
    }
}

// A kick drum every `every` seconds: a sine falling from 130 Hz to 50 Hz in 40 ms under a 150 ms
// decay, with a click at its start.
inline void addKicks(std::vector<float>& v, double every, double amplitude) {
    const auto period = std::size_t(every * kRate);
    for (std::size_t start = 0; start < v.size(); start += period) {
        double phase = 0;
        for (std::size_t n = start; n < v.size() && n < start + period; ++n) {
            const double t = double(n - start) / kRate;
            const double f = 50 + 80 * std::exp(-t / 0.04);
            phase += 2 * std::numbers::pi * f / kRate;
            const double click = t < 0.002 ? 0.5 * (1 - t / 0.002) : 0;
            v[n] += float(amplitude * std::exp(-t / 0.15) * (std::sin(phase) + click));
        }
    }
}

}  // namespace stagehand::testing
