#include "app/meter/true_peak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::meter {
namespace {

constexpr double kKaiserBeta = 5.0;
constexpr std::size_t kHalf = TruePeakDetector::kTaps / 2;

// The modified Bessel function of order 0, by its power series.
double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The peak of a parabola through three equally spaced points around a largest middle one.
double refinedPeak(double y0, double y1, double y2) {
    const double denominator = y0 - 2 * y1 + y2;
    if (denominator >= 0) return y1;
    const double offset = 0.5 * (y0 - y2) / denominator;
    return y1 - 0.25 * (y0 - y2) * offset;
}

}  // namespace

TruePeakDetector::TruePeakDetector(std::size_t maxBlock) : buffer_(kTaps + maxBlock, 0.0) {
    // Tap k of phase p weighs sample j - (kHalf - 1) + k for the point j + p / 4: a Kaiser-
    // windowed sinc, each phase scaled to unit gain at 0 Hz.
    for (std::size_t p = 1; p < kPhases; ++p) {
        auto& h = taps_[p - 1];
        double sum = 0;
        for (std::size_t k = 0; k < kTaps; ++k) {
            const double t = double(kHalf - 1) + double(p) / kPhases - double(k);
            const double r = t / double(kHalf);
            const double window =
                besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(kKaiserBeta);
            h[k] = window * std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            sum += h[k];
        }
        for (double& v : h) v /= sum;
    }
}

// The true peak around x[0], a local maximum of |x|: the interpolated points between x[-1] and
// x[1], the largest refined between its neighbours.
double TruePeakDetector::around(const double* x) const {
    double points[2 * kPhases + 1];
    for (std::size_t side = 0; side < 2; ++side) {
        const double* from = x - 1 + side - (kHalf - 1);
        points[side * kPhases] = std::fabs(from[kHalf - 1]);
        for (std::size_t p = 1; p < kPhases; ++p) {
            const auto& h = taps_[p - 1];
            double v = 0;
            for (std::size_t k = 0; k < kTaps; ++k) v += h[k] * from[k];
            points[side * kPhases + p] = std::fabs(v);
        }
    }
    points[2 * kPhases] = std::fabs(x[1]);
    std::size_t m = 0;
    for (std::size_t i = 1; i < 2 * kPhases + 1; ++i)
        if (points[i] > points[m]) m = i;
    if (m == 0 || m == 2 * kPhases) return points[m];
    return refinedPeak(points[m - 1], points[m], points[m + 1]);
}

namespace {

double largestMagnitude(const double* x, std::size_t count) {
    double largest = 0;
    for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, std::fabs(x[i]));
    return largest;
}

}  // namespace

void TruePeakDetector::scan(std::size_t count, double& peak) {
    // A sine below 0.42 fs peaks at most 3.01 dB above the parabola through the largest of its
    // samples around the peak (at fs/4, where three samples can be equal); a sample whose
    // parabola is more than 3.5 dB below the peak so far is passed over. The parabola rises at
    // most an eighth above its middle sample, so whole runs of samples are passed over at once.
    constexpr double kSineMargin = 1.5;
    constexpr double kSampleMargin = 1.125 * kSineMargin;
    constexpr std::size_t kRun = 16;
    double* x = buffer_.data();
    // Sample kHalf is the oldest waiting one; kHalf samples after the last examined one remain.
    const std::size_t end = kHalf + count;
    for (std::size_t from = kHalf; from < end; from += kRun) {
        const std::size_t to = std::min(end, from + kRun);
        if (kSampleMargin * largestMagnitude(x + from, to - from) < peak) continue;
        for (std::size_t j = from; j < to; ++j) {
            const double a = std::fabs(x[j]);
            if (kSampleMargin * a < peak || a == 0) continue;
            const double before = std::fabs(x[j - 1]), after = std::fabs(x[j + 1]);
            if (a < before || a < after) continue;
            if (kSineMargin * refinedPeak(before, a, after) < peak) continue;
            peak = std::max(peak, around(x + j));
        }
    }
    std::copy(x + count, x + count + kTaps, x);
}

double TruePeakDetector::waitingPeak() const {
    double largest = 0;
    for (std::size_t j = kHalf; j < kTaps; ++j) largest = std::max(largest, std::fabs(buffer_[j]));
    return largest;
}

void TruePeakDetector::clear() {
    std::fill(buffer_.begin(), buffer_.end(), 0.0);
}

}  // namespace stagehand::meter
