// The acoustic path from a stage's PA back into the vocal microphone, for the ringing trainer:
// a delay of a few ms and a room response of a handful of resonances over a weak broadband leak.
// Each exercise draws its own from a seed, so each rings at other frequencies. The same seed
// always gives the same room. Any thread; plain values.
#pragma once

#include <array>
#include <complex>
#include <cstdint>

namespace stagehand {

struct RoomResonance {
    double frequency = 1000;  // Hz
    double q = 8;
    double gain = 1;  // linear, at the resonance's peak
};

struct RoomModel {
    static constexpr std::size_t kResonances = 5;
    static constexpr double kShortestDelay = 0.003, kLongestDelay = 0.008;  // seconds

    int sampleRate = 48000;
    int delaySamples = 240;  // PA to microphone
    double leak = 0.05;      // the broadband part of the path, linear
    std::array<RoomResonance, kResonances> resonances{};

    // The path's response at a frequency (delay included), from its parameters.
    std::complex<double> response(double frequency) const;
};

// A room drawn from seed: delay 3..8 ms, resonances 250 Hz..5 kHz (log-uniform), Q 4..12, peak
// gains 0.4..1.0 (the strongest one exactly 1, so the strip's own gain sets the loop's margin).
RoomModel drawRoom(std::uint32_t seed, int sampleRate = 48000);

}  // namespace stagehand
