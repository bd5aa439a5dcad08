/*
 * Smooths a spectrum by averaging each bin over a band of constant width in octaves. configure
 * works out the first and last bin of every band once, and smooth takes each band's sum as the
 * difference of two running sums, so wide bands cost no more than narrow ones. The tables must be
 * configured for the spectrum's size before smoothing: output bins beyond them are not written.
 */
#include "app/system/octave_smoother.h"

#include <algorithm>
#include <cmath>

namespace stagehand::system {

double smoothingOctaves(Smoothing smoothing) {
    switch (smoothing) {
        case Smoothing::None:
            return 0;
        case Smoothing::Octave48:
            return 1.0 / 48;
        case Smoothing::Octave24:
            return 1.0 / 24;
        case Smoothing::Octave12:
            return 1.0 / 12;
        case Smoothing::Octave6:
            return 1.0 / 6;
        case Smoothing::Octave3:
            return 1.0 / 3;
    }
    return 0;
}

const char* smoothingName(Smoothing smoothing) {
    switch (smoothing) {
        case Smoothing::None:
            return "none";
        case Smoothing::Octave48:
            return "1/48";
        case Smoothing::Octave24:
            return "1/24";
        case Smoothing::Octave12:
            return "1/12";
        case Smoothing::Octave6:
            return "1/6";
        case Smoothing::Octave3:
            return "1/3";
    }
    return "none";
}

void OctaveSmoother::configure(int bins, Smoothing smoothing) {
    smoothing_ = smoothing;
    bins = std::max(bins, 1);
    lower_.assign(std::size_t(bins), 0);
    upper_.assign(std::size_t(bins), 0);
    prefix_.assign(std::size_t(bins) + 1, 0.0);
    // Half the width goes to each side, as a ratio. For 1/3 octave it is 2^(1/6) = 1.122, so bin
    // 100 averages bins 89 to 112, while bin 1 covers only itself.
    const double half = std::exp2(smoothingOctaves(smoothing) / 2);
    for (int k = 0; k < bins; ++k) {
        // Bin 0 (DC) stays alone; the others span [k / half, k * half], at least themselves.
        const int lo = k == 0 ? 0 : std::clamp(int(std::ceil(k / half - 0.5)), 1, k);
        const int hi = k == 0 ? 0 : std::clamp(int(std::floor(k * half + 0.5)), k, bins - 1);
        lower_[std::size_t(k)] = lo;
        upper_[std::size_t(k)] = hi;
    }
}

void OctaveSmoother::smooth(std::span<const double> in, std::span<double> out) {
    const std::size_t n = std::min({in.size(), out.size(), lower_.size()});
    // A plain copy keeps the values exact, without the rounding of the running sums.
    if (smoothing_ == Smoothing::None) {
        std::copy_n(in.begin(), n, out.begin());
        return;
    }
    double sum = 0;
    prefix_[0] = 0;
    // prefix_[k] is the sum of the first k inputs, hence the one extra element.
    for (std::size_t k = 0; k < n; ++k) prefix_[k + 1] = sum += in[k];
    for (std::size_t k = 0; k < n; ++k) {
        // Bands were laid out for the configured size; a shorter input cuts them at its last bin,
        // and the divisor below shrinks with them.
        const auto lo = std::size_t(lower_[k]), hi = std::min(std::size_t(upper_[k]), n - 1);
        out[k] = (prefix_[hi + 1] - prefix_[lo]) / double(hi + 1 - lo);
    }
}

}  // namespace stagehand::system
