// The correction cascade. Each section is a standard second-order peaking or shelving equaliser
// (bilinear transform of the analog prototype); their gains in decibels are the least-squares
// solution of "sum of the sections' decibel gains at each fitting frequency = the target there",
// with each section's gain at 1 dB as its column, refined three times against the true cascade
// (a section's decibel shape changes a little with its gain).
#include "app/meter/mic_correction_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/meter/band_filter_design.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {
namespace {

constexpr double kPi = std::numbers::pi;
// Wide enough that neighbouring sections overlap smoothly (a one-third-octave Q, 4.3, leaves
// ripple between the centres), narrow enough to follow a curve that turns within an octave.
constexpr double kPeakingQ = 2.0;
constexpr double kLowShelfHz = 10, kHighShelfHz = 10000;
// Peaking sections from three bands below the lowest (12.5 Hz), so the curve holds down to 25 Hz.
constexpr int kBandsBelow = 3;
// The curve is followed from kFitFromHz to 20 kHz or kTopFraction of the sample rate, whichever
// is lower: nearer the Nyquist frequency the bilinear transform takes every section's gain back
// towards 0 dB (above it the cascade holds roughly the gain it has there).
constexpr double kFitFromHz = 8, kFitToHz = 20000, kTopFraction = 0.42;
// Sections whose fitted gain is below this change nothing measurable and are left out.
constexpr double kNegligibleDb = 1e-4;

enum class Shape { LowShelf, Peaking, HighShelf };

struct Section {
    Shape shape;
    double frequency;
};

Biquad design(const Section& s, double gainDb, double rate) {
    const double a = std::pow(10.0, gainDb / 40);
    const double w = 2 * kPi * s.frequency / rate;
    const double c = std::cos(w);
    Biquad q;
    double a0 = 1;
    if (s.shape == Shape::Peaking) {
        const double alpha = std::sin(w) / (2 * kPeakingQ);
        q.b0 = 1 + alpha * a;
        q.b1 = -2 * c;
        q.b2 = 1 - alpha * a;
        a0 = 1 + alpha / a;
        q.a1 = -2 * c;
        q.a2 = 1 - alpha / a;
    } else {
        // Shelf slope 1: the steepest without overshoot.
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double r = 2 * std::sqrt(a) * alpha;
        const double sign = s.shape == Shape::LowShelf ? 1 : -1;
        q.b0 = a * ((a + 1) - sign * (a - 1) * c + r);
        q.b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * c);
        q.b2 = a * ((a + 1) - sign * (a - 1) * c - r);
        a0 = (a + 1) + sign * (a - 1) * c + r;
        q.a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * c);
        q.a2 = (a + 1) + sign * (a - 1) * c - r;
    }
    q.b0 /= a0;
    q.b1 /= a0;
    q.b2 /= a0;
    q.a1 /= a0;
    q.a2 /= a0;
    return q;
}

double decibels(const Biquad& q, double f, double rate) {
    return 20 * std::log10(std::abs(q.response(2 * kPi * f / rate)));
}

// Solves m x = v in place by Gaussian elimination with partial pivoting; m is n by n, row-major.
std::vector<double> solve(std::vector<double> m, std::vector<double> v) {
    const std::size_t n = v.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::fabs(m[r * n + col]) > std::fabs(m[pivot * n + col])) pivot = r;
        if (pivot != col) {
            for (std::size_t k = 0; k < n; ++k) std::swap(m[col * n + k], m[pivot * n + k]);
            std::swap(v[col], v[pivot]);
        }
        const double p = m[col * n + col];
        if (std::fabs(p) < 1e-12) continue;
        for (std::size_t r = col + 1; r < n; ++r) {
            const double f = m[r * n + col] / p;
            if (f == 0) continue;
            for (std::size_t k = col; k < n; ++k) m[r * n + k] -= f * m[col * n + k];
            v[r] -= f * v[col];
        }
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t i = n; i-- > 0;) {
        double sum = v[i];
        for (std::size_t k = i + 1; k < n; ++k) sum -= m[i * n + k] * x[k];
        const double p = m[i * n + i];
        x[i] = std::fabs(p) < 1e-12 ? 0 : sum / p;
    }
    return x;
}

}  // namespace

MicCorrectionFilter::MicCorrectionFilter(const MicCorrection& correction, int sampleRate)
    : sampleRate_(sampleRate) {
    if (correction.points.empty() || sampleRate <= 0) return;
    const double rate = sampleRate_;
    const double top = std::min(kFitToHz, kTopFraction * rate);
    std::vector<Section> layout;
    layout.push_back({Shape::LowShelf, kLowShelfHz});
    for (int n = kLowestBand - kBandsBelow; n < kLowestBand + int(kBandCount); ++n)
        if (bandCentre(n) <= top) layout.push_back({Shape::Peaking, bandCentre(n)});
    layout.push_back({Shape::HighShelf, std::min(kHighShelfHz, top)});

    // Fitted at every sixth of an octave: twice as many points as sections, so the fit also
    // holds between the centres.
    std::vector<double> fit;
    for (double f = kFitFromHz; f < top; f *= std::exp2(1.0 / 6)) fit.push_back(f);
    fit.push_back(top);
    const std::size_t n = layout.size(), m = fit.size();
    std::vector<double> target(m);
    for (std::size_t i = 0; i < m; ++i) target[i] = -correction.at(fit[i]);
    // Column j of the fit: section j at +1 dB, seen at each fitting frequency; the least-squares
    // gains solve the normal equations.
    std::vector<double> columns(m * n);
    for (std::size_t j = 0; j < n; ++j) {
        const Biquad unit = design(layout[j], 1.0, rate);
        for (std::size_t i = 0; i < m; ++i) columns[i * n + j] = decibels(unit, fit[i], rate);
    }
    std::vector<double> normal(n * n, 0.0);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t i = 0; i < m; ++i)
                normal[j * n + k] += columns[i * n + j] * columns[i * n + k];
    auto leastSquares = [&](const std::vector<double>& wanted) {
        std::vector<double> projected(n, 0.0);
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t i = 0; i < m; ++i) projected[j] += columns[i * n + j] * wanted[i];
        return solve(normal, projected);
    };
    std::vector<double> gains = leastSquares(target);
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Biquad> sections(n);
        for (std::size_t j = 0; j < n; ++j) sections[j] = design(layout[j], gains[j], rate);
        std::vector<double> error(m);
        for (std::size_t i = 0; i < m; ++i) {
            double total = 0;
            for (const Biquad& q : sections) total += decibels(q, fit[i], rate);
            error[i] = target[i] - total;
        }
        const std::vector<double> step = leastSquares(error);
        for (std::size_t j = 0; j < n; ++j) gains[j] += step[j];
    }
    for (std::size_t j = 0; j < n; ++j)
        if (std::fabs(gains[j]) >= kNegligibleDb)
            sections_.push_back(design(layout[j], gains[j], rate));
}

void MicCorrectionFilter::run(const double* in, double* out, std::size_t count) {
    if (sections_.empty()) {
        if (in != out) std::copy(in, in + count, out);
        return;
    }
    sections_.front().run(in, out, count);
    for (std::size_t k = 1; k < sections_.size(); ++k) sections_[k].run(out, out, count);
}

void MicCorrectionFilter::clear() {
    for (Biquad& s : sections_) s.clear();
}

double MicCorrectionFilter::responseDecibels(double f) const {
    double total = 0;
    for (const Biquad& s : sections_) total += decibels(s, f, sampleRate_);
    return total;
}

}  // namespace stagehand::meter
