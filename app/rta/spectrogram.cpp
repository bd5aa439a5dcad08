/*
 * Stores band levels in one flat array, bandCount_ floats per ring slot, and computes colours only
 * on request. push writes at written_ modulo columns_, then advances written_; column counts back
 * from it by age. colourSlot takes a raw slot, as newestSlot gives after a push.
 */
#include "app/rta/spectrogram.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/rta/rta_analysis.h"

namespace stagehand::rta {

Rgba viridis(double t) {
    // The map sampled at nine even steps; linear in between.
    static constexpr std::array<std::array<int, 3>, 9> kStops = {{{0x44, 0x01, 0x54},
                                                                  {0x47, 0x2d, 0x7b},
                                                                  {0x3b, 0x52, 0x8b},
                                                                  {0x2c, 0x72, 0x8e},
                                                                  {0x21, 0x91, 0x8c},
                                                                  {0x28, 0xae, 0x80},
                                                                  {0x5e, 0xc9, 0x62},
                                                                  {0xad, 0xdc, 0x30},
                                                                  {0xfd, 0xe7, 0x25}}};
    // Written as a negation so that not-a-number also becomes 0.
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    const double x = t * double(kStops.size() - 1);
    // Capping i at 7 keeps i + 1 inside the table: t = 1 gives x = 8, i = 7, f = 1, exactly the
    // last stop.
    const auto i = std::min(std::size_t(x), kStops.size() - 2);
    const double f = x - double(i);
    auto mix = [&](int c) {
        return std::uint8_t(
            std::lround(kStops[i][std::size_t(c)] * (1 - f) + kStops[i + 1][std::size_t(c)] * f));
    };
    return {mix(0), mix(1), mix(2), 255};
}

// At least one column, because slots are found by a remainder of columns_.
Spectrogram::Spectrogram(std::size_t bandCount, std::size_t columns)
    : bandCount_(bandCount),
      columns_(std::max<std::size_t>(columns, 1)),
      levels_(bandCount_ * columns_, kNoLevel) {}

void Spectrogram::push(std::span<const float> levels) {
    float* slot = levels_.data() + (written_ % columns_) * bandCount_;
    for (std::size_t b = 0; b < bandCount_; ++b) slot[b] = b < levels.size() ? levels[b] : kNoLevel;
    ++written_;
}

void Spectrogram::clear() {
    std::fill(levels_.begin(), levels_.end(), kNoLevel);
    written_ = 0;
}

std::span<const float> Spectrogram::column(std::size_t age) const {
    // Adding columns_ first keeps the unsigned sum from wrapping below zero: 4 columns, 6 pushes
    // and age 1 give (6 + 3 - 1) % 4 = 0.
    const std::size_t slot = (written_ + columns_ - 1 - age % columns_) % columns_;
    return {levels_.data() + slot * bandCount_, bandCount_};
}

void Spectrogram::colourSlot(std::size_t slot, float lowDb, float highDb,
                             std::span<Rgba> out) const {
    const float* column = levels_.data() + (slot % columns_) * bandCount_;
    // The minimum keeps an empty or reversed range from dividing by zero or flipping the map.
    const double span = std::max(1e-3, double(highDb) - double(lowDb));
    for (std::size_t b = 0; b < bandCount_ && b < out.size(); ++b)
        out[b] = viridis((double(column[b]) - double(lowDb)) / span);
}

}  // namespace stagehand::rta
