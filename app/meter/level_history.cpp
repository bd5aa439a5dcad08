// The meter's level history; see level_history.h.
#include "app/meter/level_history.h"

#include <algorithm>
#include <cmath>

namespace stagehand::meter {

LevelHistory::LevelHistory(std::size_t points)
    : levels_(std::max<std::size_t>(points, 1), 0.0),
      pointSeconds_(kSpanSeconds / double(levels_.size())) {}

void LevelHistory::add(double meanSquare, double seconds) {
    if (!(seconds > 0) || !std::isfinite(meanSquare) || meanSquare < 0) return;
    while (seconds > 0) {
        const double piece = std::min(seconds, pointSeconds_ - gathered_);
        energy_ += meanSquare * piece;
        gathered_ += piece;
        seconds -= piece;
        // A point is complete within a rounding error of its length.
        if (gathered_ >= pointSeconds_ * (1 - 1e-9)) {
            levels_[next_] = energy_ / gathered_;
            next_ = (next_ + 1) % levels_.size();
            filled_ = std::min(filled_ + 1, levels_.size());
            energy_ = 0;
            gathered_ = 0;
        }
    }
}

void LevelHistory::clear() {
    std::fill(levels_.begin(), levels_.end(), 0.0);
    next_ = 0;
    filled_ = 0;
    energy_ = 0;
    gathered_ = 0;
}

void LevelHistory::levels(std::span<float> out, float floorDb) const {
    const std::size_t n = std::min(out.size(), levels_.size());
    const std::size_t shown = std::min(filled_, n);
    std::fill(out.begin(), out.end(), floorDb);
    // The newest point is the one before next_; walk back from it.
    for (std::size_t k = 0; k < shown; ++k) {
        const std::size_t slot = (next_ + levels_.size() - 1 - k) % levels_.size();
        const double ms = levels_[slot];
        const float db = ms > 0 ? float(10 * std::log10(ms)) : floorDb;
        out[n - 1 - k] = std::max(db, floorDb);
    }
}

}  // namespace stagehand::meter
