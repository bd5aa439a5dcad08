// The windowed-sinc kernel; see band_limited_kernel.h.
#include "engine/audio/realtime/band_limited_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::realtime {

namespace {

// The modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 64 && term > 1e-17 * sum; ++k) {
        const double h = x / (2.0 * k);
        term *= h * h;
        sum += term;
    }
    return sum;
}

}  // namespace

const BandLimitedKernel& BandLimitedKernel::shared() {
    static const BandLimitedKernel kernel;
    return kernel;
}

BandLimitedKernel::BandLimitedKernel() {
    constexpr double a = kAttenuationDb;
    const double beta =
        a > 50 ? 0.1102 * (a - 8.7) : 0.5842 * std::pow(a - 21, 0.4) + 0.07886 * (a - 21);
    const double norm = besselI0(beta);
    constexpr int n = kHalfWidth * kSteps;
    table_.assign(std::size_t(n) + 2, 0.0f);
    for (int j = 0; j <= n; ++j) {
        const double t = double(j) / kSteps;
        const double x = kCutoff * t;
        const double sinc = j == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double r = t / kHalfWidth;
        const double window = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        table_[std::size_t(j)] = float(kCutoff * sinc * window);
    }
    rows_.assign(std::size_t(kSteps + 1) * kTaps, 0.0f);
    for (int p = 0; p <= kSteps; ++p)
        stretchedWeights(float(p) / kSteps, 1.0f, kHalfWidth,
                         rows_.data() + std::size_t(p) * kTaps);
}

float BandLimitedKernel::scale(int clipRate, int outputRate) {
    if (clipRate <= outputRate || outputRate <= 0) return 1.0f;
    return std::max(float(outputRate) / float(clipRate), 1.0f / kMaxStretch);
}

int BandLimitedKernel::reach(int clipRate, int outputRate) {
    return int(std::ceil(kHalfWidth / scale(clipRate, outputRate)));
}

float BandLimitedKernel::at(float t) const noexcept {
    const float pos = std::abs(t) * kSteps;
    if (!(pos < float(kHalfWidth * kSteps))) return 0.0f;
    const auto j = static_cast<std::size_t>(pos);
    const float w = pos - float(j);
    return table_[j] + w * (table_[j + 1] - table_[j]);
}

void BandLimitedKernel::weights(float frac, float scale, int reach, float* weights) const noexcept {
    if (reach != kHalfWidth) {
        stretchedWeights(frac, scale, reach, weights);
        return;
    }
    const float pos = frac * kSteps;
    const int p = std::min(int(pos), kSteps - 1);
    const float w = pos - float(p);
    const float* a = rows_.data() + std::size_t(p) * kTaps;
    const float* b = a + kTaps;
    for (int i = 0; i < kTaps; ++i) weights[i] = a[i] + w * (b[i] - a[i]);
}

void BandLimitedKernel::stretchedWeights(float frac, float scale, int reach,
                                         float* weights) const noexcept {
    float sum = 0;
    for (int k = 1 - reach; k <= reach; ++k) {
        const float w = at((float(k) - frac) * scale);
        weights[k + reach - 1] = w;
        sum += w;
    }
    // Every position passes a constant through unchanged, whatever table rounding did.
    const float unity = 1.0f / sum;
    for (int i = 0; i < 2 * reach; ++i) weights[i] *= unity;
}

}  // namespace stagehand::realtime
