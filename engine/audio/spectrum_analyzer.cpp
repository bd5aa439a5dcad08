// Spectrum queries through FFTW; see spectrum_analyzer.h. Main thread only.
#include "engine/audio/spectrum_analyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/log.h"

namespace stagehand {

struct SpectrumAnalyzer::Plan {
    std::size_t bins = 0;
    std::size_t size = 0;  // transform length, 2 * bins
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
    // Window coefficients with the bin scaling folded in, made on first use of each window.
    std::array<float*, kSpectrumWindowCount> windows{};

    explicit Plan(std::size_t binCount) : bins(binCount), size(2 * binCount) {
        input = fftwf_alloc_real(size);
        output = fftwf_alloc_complex(bins + 1);
        plan = fftwf_plan_dft_r2c_1d(int(size), input, output, FFTW_ESTIMATE);
    }
    ~Plan() {
        for (float* w : windows) fftwf_free(w);
        fftwf_destroy_plan(plan);
        fftwf_free(output);
        fftwf_free(input);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    const float* window(SpectrumWindow kind) {
        auto index = static_cast<std::size_t>(kind);
        if (index >= windows.size()) index = 0;
        if (!windows[index]) {
            float* w = fftwf_alloc_real(size);
            std::span<float> coefficients(w, size);
            fillWindow(static_cast<SpectrumWindow>(index), coefficients);
            const double sum = std::accumulate(coefficients.begin(), coefficients.end(), 0.0);
            const float scale = static_cast<float>(2.0 / sum);
            for (float& c : coefficients) c *= scale;
            windows[index] = w;
        }
        return windows[index];
    }
};

SpectrumAnalyzer::SpectrumAnalyzer() = default;
SpectrumAnalyzer::~SpectrumAnalyzer() = default;

bool SpectrumAnalyzer::validBinCount(std::size_t bins) {
    return bins >= kMinBins && bins <= kMaxBins && (bins & (bins - 1)) == 0;
}

bool SpectrumAnalyzer::prepare(std::size_t bins) {
    return planFor(bins, SpectrumWindow::Rectangular) != nullptr;
}

SpectrumAnalyzer::Plan* SpectrumAnalyzer::planFor(std::size_t bins, SpectrumWindow window) {
    if (!validBinCount(bins)) return nullptr;
    auto& slot = plans_[bins];
    if (!slot) slot = std::make_unique<Plan>(bins);
    slot->window(window);
    return slot.get();
}

bool SpectrumAnalyzer::refuse(std::size_t bins, int channel, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    if (refused_.insert({bins, channel}).second) {
        log::warning("Spectrum query refused: " + std::to_string(bins) + " bins of channel " +
                     std::to_string(channel) +
                     " (bins must be a power of two from 64 to 8192, channel 0 or 1); "
                     "the spectrum reads 0");
    }
    return false;
}

void SpectrumAnalyzer::transform(Plan& plan, std::span<float> bins) {
    fftwf_execute(plan.plan);
    const fftwf_complex* out = plan.output;
    float* magnitudes = bins.data();
    for (std::size_t k = 0; k < plan.bins; ++k)
        magnitudes[k] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
}

bool SpectrumAnalyzer::compute(const realtime::SampleTap& tap, int channel, std::span<float> bins,
                               SpectrumWindow window) {
    Plan* plan = channel >= 0 && channel < realtime::SampleTap::kChannels
                     ? planFor(bins.size(), window)
                     : nullptr;
    if (!plan) return refuse(bins.size(), channel, bins);
    tap.latest(std::span<float>(plan->input, plan->size), channel, plan->window(window));
    transform(*plan, bins);
    return true;
}

bool SpectrumAnalyzer::computeFromSamples(std::span<const float> samples, std::span<float> bins,
                                          SpectrumWindow window) {
    Plan* plan = planFor(bins.size(), window);
    if (!plan) return refuse(bins.size(), 0, bins);
    const std::size_t take = std::min(samples.size(), plan->size);
    const std::size_t missing = plan->size - take;
    const float* w = plan->window(window);
    const float* newest = samples.data() + (samples.size() - take);
    std::fill_n(plan->input, missing, 0.0f);
    for (std::size_t n = 0; n < take; ++n) plan->input[missing + n] = newest[n] * w[missing + n];
    transform(*plan, bins);
    return true;
}

}  // namespace stagehand
