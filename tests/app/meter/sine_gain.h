// Test support: the steady-state gain of the A-weighting filter for a unit sine, measured by
// running the real filter and projecting its settled output onto the input's phase. Main
// thread only; the buffer is owned by the call.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "app/meter/a_weight.h"

namespace stagehand::testing_support {

// Gain in decibels at `frequency` hertz after init(sampleRate); NaN if the rate is refused.
inline double sineGainDecibels(std::int32_t sampleRate, double frequency) {
    AWeight filter;
    if (!filter.init(sampleRate)) return std::nan("");
    const double rate = sampleRate;
    // One second to settle, then about a second of whole cycles to measure over.
    const auto settle = static_cast<std::size_t>(sampleRate);
    const auto measured =
        static_cast<std::size_t>(std::llround(std::ceil(frequency) * rate / frequency));
    const double step = 2.0 * std::numbers::pi * frequency / rate;
    std::vector<float> buffer(settle + measured);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<float>(std::sin(step * static_cast<double>(i)));
    }
    filter.process(buffer);
    double inPhase = 0.0, quadrature = 0.0;
    for (std::size_t i = settle; i < buffer.size(); ++i) {
        const double phase = step * static_cast<double>(i);
        inPhase += static_cast<double>(buffer[i]) * std::sin(phase);
        quadrature += static_cast<double>(buffer[i]) * std::cos(phase);
    }
    const double amplitude = 2.0 * std::hypot(inPhase, quadrature) / static_cast<double>(measured);
    return 20.0 * std::log10(amplitude);
}

}  // namespace stagehand::testing_support
