// Fractional-octave smoothing of a spectrum on a linear bin grid: each bin becomes the mean of
// the bins within half the fraction of an octave either side of it, computed from prefix sums
// so the cost does not grow with the width. Main thread; configure allocates, smooth does not.
#pragma once

#include <span>
#include <vector>

namespace stagehand::system {

enum class Smoothing { None, Octave48, Octave24, Octave12, Octave6, Octave3 };

// The width in octaves (0 for none) and the label ("none", "1/48", ... "1/3").
double smoothingOctaves(Smoothing smoothing);
const char* smoothingName(Smoothing smoothing);

class OctaveSmoother {
  public:
    void configure(int bins, Smoothing smoothing);
    int bins() const { return int(lower_.size()); }
    Smoothing smoothing() const { return smoothing_; }
    // out[k] = mean of in[lower(k) .. upper(k)]; in and out hold bins() values and may not alias.
    void smooth(std::span<const double> in, std::span<double> out);

  private:
    Smoothing smoothing_ = Smoothing::None;
    std::vector<int> lower_, upper_;
    std::vector<double> prefix_;
};

}  // namespace stagehand::system
