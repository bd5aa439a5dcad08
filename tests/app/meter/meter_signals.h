// Test signals for the measuring core: sampled sines and their closed-form levels.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "app/meter/sound_level_meter.h"

namespace stagehand::meter::testing_signals {

inline std::vector<float> sine(double f, double amplitude, double seconds, int rate) {
    std::vector<float> x(std::size_t(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float(amplitude * std::sin(2 * M_PI * f * double(i) / rate));
    return x;
}

// The level of a sine of this amplitude, dB re a unit mean square.
inline double sineLevel(double amplitude) {
    return 20 * std::log10(amplitude / std::sqrt(2.0));
}

// A meter without the band bank.
inline MeterSettings broadbandSettings(int rate) {
    MeterSettings s;
    s.sampleRate = rate;
    s.bands = false;
    return s;
}

}  // namespace stagehand::meter::testing_signals
