#include "app/meter/statistical_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagehand::meter {

StatisticalLevels::StatisticalLevels(std::size_t windowSamples, double lowestDb)
    : lowest_(lowestDb), bins_(kBins, 0), windowSamples_(windowSamples) {
    window_.reserve(windowSamples);
}

void StatisticalLevels::add(double levelDb) {
    // Not (level >= lowest) also catches not-a-number.
    const double position = levelDb >= lowest_ ? 1 + (levelDb - lowest_) / kStep : 0.0;
    const auto bin = std::uint16_t(std::min(position, double(kBins - 1)));
    if (windowSamples_ > 0 && window_.size() == windowSamples_) {
        --bins_[window_[next_]];
        window_[next_] = bin;
        next_ = (next_ + 1) % windowSamples_;
    } else {
        if (windowSamples_ > 0) window_.push_back(bin);
        ++count_;
    }
    ++bins_[bin];
}

void StatisticalLevels::clear() {
    std::fill(bins_.begin(), bins_.end(), 0);
    window_.clear();
    next_ = count_ = 0;
}

double StatisticalLevels::exceeded(double percent) const {
    constexpr double kUnderRange = -std::numeric_limits<double>::infinity();
    if (count_ == 0) return kUnderRange;
    // Walk down from the top until `percent` of the samples lie at or above the bin.
    const double wanted = percent / 100 * double(count_);
    double above = 0;
    for (std::size_t b = kBins; b-- > 1;) {
        above += bins_[b];
        if (above >= wanted) return lowest_ + (double(b) - 0.5) * kStep;
    }
    return kUnderRange;
}

}  // namespace stagehand::meter
