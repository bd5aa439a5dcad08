/*
 * Lists the bins to read as bands and sizes the buffers; the ring is twice the window so that a
 * full window lies in one piece.
 */
#include "app/rta/narrowband_analyzer.h"

#include <cmath>

namespace stagehand::rta {

NarrowbandAnalyzer::NarrowbandAnalyzer(int sampleRate, WindowKind window, std::size_t size)
    : rate_(sampleRate),
      size_(size),
      spectrum_(size, window),
      ring_(2 * size),
      bins_(size / 2 + 1) {
    const double binHz = rate_ / double(size_);
    firstBin_ = std::size_t(std::ceil(20 / binHz));
    // At 48 kHz and 4096 points a bin is 11.72 Hz, giving bins 2 to 1706.
    const auto last = std::min(std::size_t(std::floor(20000 / binHz)), size_ / 2 - 1);
    for (std::size_t k = firstBin_; k <= last; ++k) {
        const double centre = double(k) * binHz;
        bands_.push_back({centre, centre - binHz / 2, centre + binHz / 2});
    }
}

}  // namespace stagehand::rta
