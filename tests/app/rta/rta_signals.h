// Test signals for the analyzer, made independently of the code under test: periodic multisines
// whose spectrum is known exactly (one line every 1/period hertz with a chosen power density and
// random phases, made by an inverse FFT in double precision), and sines at a band's exact centre.
#pragma once

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace stagehand::rta::testing_signals {

// One period (seconds × rate samples) of lines at k / seconds hertz for k ≥ 1, each of power
// density(f) (any scale), scaled to the mean square asked for.
inline std::vector<float> multisine(int rate, double seconds, double meanSquare,
                                    const std::function<double(double)>& density) {
    const auto n = std::size_t(std::llround(seconds * rate));
    std::vector<double> time(n);
    fftw_complex* spectrum = fftw_alloc_complex(n / 2 + 1);
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    double total = 0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double f = double(k) / seconds;
        const double p = (k == 0 || k == n / 2) ? 0.0 : density(f);
        const double a = std::sqrt(p), ph = phase(random);
        spectrum[k][0] = a * std::cos(ph);
        spectrum[k][1] = a * std::sin(ph);
        total += p;
    }
    fftw_plan plan = fftw_plan_dft_c2r_1d(int(n), spectrum, time.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    fftw_free(spectrum);
    // Scaled by what it measures, so no transform convention enters the level.
    double sum = 0;
    for (double v : time) sum += v * v;
    const double scale = total > 0 ? std::sqrt(meanSquare / (sum / double(n))) : 0;
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = float(time[i] * scale);
    return out;
}

// The mean square of the multisine's lines within [lo, hi), in the units of meanSquare above.
inline double linePower(double seconds, double meanSquare, int rate,
                        const std::function<double(double)>& density, double lo, double hi) {
    const auto n = std::size_t(std::llround(seconds * rate));
    double inBand = 0, total = 0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double f = double(k) / seconds, p = density(f);
        total += p;
        if (f >= lo && f < hi) inBand += p;
    }
    return meanSquare * inBand / total;
}

inline std::vector<float> sine(double f, double amplitude, double seconds, int rate) {
    std::vector<float> x(std::size_t(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float(amplitude * std::sin(2 * std::numbers::pi * f * double(i) / rate));
    return x;
}

// The level of a sine of this amplitude, dB re a unit mean square.
inline double sineLevel(double amplitude) {
    return 20 * std::log10(amplitude / std::sqrt(2.0));
}

}  // namespace stagehand::rta::testing_signals
