// Magnitude spectra of a tap's recent samples. N bins (a power of two, 64 .. 8192) span 0 Hz to
// half the sample rate, bin k at k * rate / (2N); they come from the most recent 2N samples,
// windowed, through FFTW's single-precision real transform.
//
// Scaling: every bin is the transform's magnitude times 2 / (sum of the window), so a sine of
// amplitude A centred on a bin reads A in that bin, whatever N and whatever the window (a
// full-scale sine reads 1.0). Between bins a sine reads lower by the window's scalloping loss.
//
// Plans, buffers and window tables are made once per size (and window), on first use or by
// prepare(); a query after that allocates nothing. FFTW planning is not thread-safe, so this class
// is main thread only; one instance serves every source and the listener.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>

#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/spectrum_window.h"

namespace stagehand {

class SpectrumAnalyzer {
  public:
    static constexpr std::size_t kMinBins = 64;
    static constexpr std::size_t kMaxBins = 8192;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    static bool validBinCount(std::size_t bins);

    // Makes the plan for a bin count ahead of the first query. False for an invalid count.
    bool prepare(std::size_t bins);
    // Fills bins (its size is the bin count) from a channel of a tap. An invalid bin count or
    // channel logs a warning (once for each) and zeroes bins and returns false.
    bool compute(const realtime::SampleTap& tap, int channel, std::span<float> bins,
                 SpectrumWindow window);
    // The same over samples given directly (the newest 2N of them are used; missing ones read 0).
    bool computeFromSamples(std::span<const float> samples, std::span<float> bins,
                            SpectrumWindow window);

  private:
    struct Plan;
    Plan* planFor(std::size_t bins, SpectrumWindow window);
    // Transforms the plan's (windowed) input into magnitudes.
    void transform(Plan& plan, std::span<float> bins);
    bool refuse(std::size_t bins, int channel, std::span<float> out);

    std::map<std::size_t, std::unique_ptr<Plan>> plans_;
    std::set<std::pair<std::size_t, int>> refused_;  // logged once each
};

}  // namespace stagehand
