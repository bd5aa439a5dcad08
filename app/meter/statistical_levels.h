// Statistical levels (L10, L50, L90: the level exceeded for that percentage of the time) from a
// histogram of 0.1 dB bins above a lower limit, over the whole run or over a sliding window of
// the latest samples. Levels below the limit (digital silence included) are counted as under
// range, and a percentage that falls among them reads as under range too. Any single thread; one
// owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagehand::meter {

class StatisticalLevels {
  public:
    // windowSamples = 0: everything since the last clear. Bins span 350 dB above lowestDb.
    explicit StatisticalLevels(std::size_t windowSamples = 0, double lowestDb = -100);

    void add(double levelDb);
    void clear();
    std::size_t count() const { return count_; }
    // The level exceeded for `percent` of the samples; -inf with no samples, or when that level
    // is under range.
    double exceeded(double percent) const;

  private:
    static constexpr double kStep = 0.1;
    static constexpr std::size_t kBins = 3501;  // bin 0: under range
    double lowest_;
    std::vector<std::uint32_t> bins_;
    std::vector<std::uint16_t> window_;  // bin of each sample in the window, oldest at next_
    std::size_t windowSamples_, next_ = 0, count_ = 0;
};

}  // namespace stagehand::meter
