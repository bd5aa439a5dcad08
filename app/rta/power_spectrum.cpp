/*
 * Windows a block of samples, transforms it with FFTW and returns one-sided power per bin. The
 * constructor builds the window table, two scale factors and a plan tied to its own buffers. Each
 * call of compute fills the input buffer and runs that plan, so calls on one object share state
 * and must not overlap.
 */
#include "app/rta/power_spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::rta {

std::string_view windowName(WindowKind window) {
    switch (window) {
        case WindowKind::Hann:
            return "Hann";
        case WindowKind::BlackmanHarris:
            return "Blackman-Harris";
        case WindowKind::FlatTop:
            return "Flat top";
        case WindowKind::Rectangular:
            return "Rectangular";
    }
    return "Hann";
}

double windowValue(WindowKind window, std::size_t i, std::size_t n) {
    // Dividing by n and not n - 1 makes the window periodic: the value after the last would equal
    // the first.
    const double x = 2 * std::numbers::pi * double(i) / double(n);
    switch (window) {
        case WindowKind::Hann:
            return 0.5 - 0.5 * std::cos(x);
        case WindowKind::BlackmanHarris:  // four terms, 92 dB side lobes
            return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                   0.01168 * std::cos(3 * x);
        case WindowKind::FlatTop:  // five terms, scalloping under 0.02 dB
            return 0.21557895 - 0.41663158 * std::cos(x) + 0.277263158 * std::cos(2 * x) -
                   0.083578947 * std::cos(3 * x) + 0.006947368 * std::cos(4 * x);
        case WindowKind::Rectangular:
            return 1;
    }
    return 1;
}

// Keeps FFTW's types out of the header. The plan holds the addresses of both buffers, so neither
// may be replaced while it exists.
struct PowerSpectrum::Plan {
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
};

PowerSpectrum::PowerSpectrum(std::size_t size, WindowKind window)
    : size_(size), window_(window), windowTable_(size), plan_(new Plan) {
    double sum = 0, sumSquares = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const double w = windowValue(window, i, size);
        windowTable_[i] = float(w);
        sum += w;
        sumSquares += w * w;
    }
    // One-sided: |X|² of both halves, over N Σw² (Parseval).
    scale_ = 2.0 / (double(size) * sumSquares);
    // For Hann the sum is N/2 and the sum of squares 3N/8, which gives 1.5.
    toneScale_ = double(size) * sumSquares / (sum * sum);
    plan_->input = fftwf_alloc_real(size);
    plan_->output = fftwf_alloc_complex(size / 2 + 1);
    plan_->plan = fftwf_plan_dft_r2c_1d(int(size), plan_->input, plan_->output, FFTW_ESTIMATE);
}

PowerSpectrum::~PowerSpectrum() {
    fftwf_destroy_plan(plan_->plan);
    // Memory from fftwf_alloc must go back through fftwf_free, not delete or free.
    fftwf_free(plan_->input);
    fftwf_free(plan_->output);
    delete plan_;
}

void PowerSpectrum::compute(std::span<const float> samples, std::span<float> out) {
    const std::size_t n = std::min(samples.size(), size_);
    for (std::size_t i = 0; i < n; ++i) plan_->input[i] = samples[i] * windowTable_[i];
    // A short block is padded with silence, but scale_ still assumes a full one, so it reads low.
    for (std::size_t i = n; i < size_; ++i) plan_->input[i] = 0;
    fftwf_execute(plan_->plan);
    const std::size_t bins = std::min(out.size(), binCount());
    for (std::size_t k = 0; k < bins; ++k) {
        const double re = double(plan_->output[k][0]), im = double(plan_->output[k][1]);
        // DC and the Nyquist bin have no mirror image.
        const double mirror = (k == 0 || k == size_ / 2) ? 0.5 : 1.0;
        out[k] = float((re * re + im * im) * scale_ * mirror);
    }
}

}  // namespace stagehand::rta
