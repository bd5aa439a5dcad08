// The last ten minutes of one level for the meter's history graph: the signal's energy gathered
// into points of equal length (2 s each by default), oldest first, so a graph of a few hundred
// pixels shows the whole span without drawing every second. Pure code; any single thread; one
// owner.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace stagehand::meter {

class LevelHistory {
  public:
    static constexpr double kSpanSeconds = 600;

    // `points` points over kSpanSeconds (at least 1).
    explicit LevelHistory(std::size_t points = 300);

    std::size_t points() const { return levels_.size(); }
    double pointSeconds() const { return pointSeconds_; }
    // Points completed since the last clear (at most points()).
    std::size_t filled() const { return filled_; }

    // `seconds` of signal of this mean square (calibrated); a piece that crosses the end of a
    // point is split between the two.
    void add(double meanSquare, double seconds);
    void clear();

    // The completed points in decibels, oldest first, right-aligned in out (out.size() ==
    // points()): the newest point last, places not yet reached (and silent points) at floorDb.
    void levels(std::span<float> out, float floorDb) const;

  private:
    std::vector<double> levels_;  // mean squares, a ring
    std::size_t next_ = 0;        // the slot the point being gathered goes to
    std::size_t filled_ = 0;
    double pointSeconds_;
    double energy_ = 0;  // of the point being gathered
    double gathered_ = 0;
};

}  // namespace stagehand::meter
