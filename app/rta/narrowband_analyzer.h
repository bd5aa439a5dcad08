// The narrowband view's analysis: FFTs of the last `size` samples with a chosen window, one
// every quarter of the size, each bin from 20 Hz to 20 kHz read as a band of one bin's width. A
// bin's reading is scaled for tones: a sine on the bin reads its mean square there (between bins
// it reads less by the window's scalloping: 1.4 dB at most with Hann, under 0.02 dB with the flat
// top). process allocates nothing. Main thread only.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "app/rta/power_spectrum.h"
#include "app/rta/rta_bands.h"

namespace stagehand::rta {

class NarrowbandAnalyzer {
  public:
    static constexpr std::size_t kDefaultSize = 4096;

    NarrowbandAnalyzer(int sampleRate, WindowKind window, std::size_t size = kDefaultSize);

    WindowKind window() const { return spectrum_.window(); }
    // One band a bin, 20 Hz to 20 kHz.
    const std::vector<Band>& bands() const { return bands_; }
    double settlingSeconds() const { return double(size_) / rate_; }

    // Calls update(band, meanSquare, seconds) for every band at each transform.
    template <typename Update>
    void process(std::span<const float> samples, Update&& update) {
        for (float x : samples) {
            ring_[pos_] = x;
            ring_[pos_ + size_] = x;
            pos_ = pos_ + 1 == size_ ? 0 : pos_ + 1;
            if (filled_ < size_) ++filled_;
            if (++sinceTransform_ < size_ / 4 || filled_ < size_) continue;
            sinceTransform_ = 0;
            spectrum_.compute(std::span<const float>(ring_.data() + pos_, size_), bins_);
            const double seconds = double(size_ / 4) / rate_;
            for (std::size_t b = 0; b < bands_.size(); ++b)
                update(b, double(bins_[firstBin_ + b]) * spectrum_.toneScale(), seconds);
        }
    }

  private:
    double rate_;
    std::size_t size_;
    PowerSpectrum spectrum_;
    std::vector<Band> bands_;
    std::size_t firstBin_ = 0;
    std::vector<float> ring_, bins_;
    std::size_t pos_ = 0, filled_ = 0, sinceTransform_ = 0;
};

}  // namespace stagehand::rta
