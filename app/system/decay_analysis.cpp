#include "app/system/decay_analysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/meter/band_filter_design.h"

namespace stagehand::system {

namespace {

constexpr double kFloorDb = -300;

double toDb(double energy) {
    return energy > 0 ? std::max(10 * std::log10(energy), kFloorDb) : kFloorDb;
}

// Least-squares slope (dB per sample) of curve over the samples where it lies in [low, high]
// dB, from `from` on; empty when the curve does not pass below low.
std::optional<double> slopeBetween(const std::vector<double>& curve, std::size_t from, double high,
                                   double low) {
    std::size_t first = from;
    while (first < curve.size() && curve[first] > high) ++first;
    std::size_t last = first;
    while (last < curve.size() && curve[last] >= low) ++last;
    if (last >= curve.size() || last <= first + 1) return std::nullopt;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = double(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const double x = double(i - first), y = curve[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    if (d <= 0) return std::nullopt;
    const double slope = (n * sxy - sx * sy) / d;
    if (slope >= 0) return std::nullopt;
    return slope;
}

// Where the decay meets the noise floor, after the iterative method of fitting the envelope
// above the floor and estimating the floor past the crossing: returns the crossing index, the
// decay's energy slope and the noise energy per sample.
struct Truncation {
    std::size_t end = 0;
    double slopeDbPerSample = 0;
    double noiseEnergy = 0;
};

Truncation findTruncation(std::span<const double> energy, std::size_t onset, double sampleRate) {
    const std::size_t n = energy.size();
    Truncation t{n, 0, 0};
    if (n <= onset + 16) return t;
    const auto block = std::max<std::size_t>(1, std::size_t(sampleRate * 0.01));  // 10 ms
    std::vector<double> envelope;                                                 // dB per block
    for (std::size_t b = onset; b + block <= n; b += block)
        envelope.push_back(toDb(std::accumulate(energy.begin() + std::ptrdiff_t(b),
                                                energy.begin() + std::ptrdiff_t(b + block), 0.0) /
                                double(block)));
    if (envelope.size() < 4) return t;
    auto meanEnergy = [&](std::size_t from) {
        from = std::min(from, n - 1);
        return std::accumulate(energy.begin() + std::ptrdiff_t(from), energy.end(), 0.0) /
               double(n - from);
    };
    double noise = meanEnergy(n - std::max<std::size_t>(1, (n - onset) / 10));
    double noiseDb = toDb(noise);
    std::size_t crossing = n;
    double slopePerBlock = 0;
    for (int iteration = 0; iteration < 5; ++iteration) {
        // Fit from the peak block to where the envelope first falls within 10 dB of the floor.
        const auto peakAt =
            std::size_t(std::max_element(envelope.begin(), envelope.end()) - envelope.begin());
        std::size_t stop = peakAt;
        while (stop < envelope.size() && envelope[stop] > noiseDb + 10) ++stop;
        if (stop <= peakAt + 1) break;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const double count = double(stop - peakAt);
        for (std::size_t i = peakAt; i < stop; ++i) {
            const double x = double(i), y = envelope[i];
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double d = count * sxx - sx * sx;
        if (d <= 0) break;
        slopePerBlock = (count * sxy - sx * sy) / d;
        const double intercept = (sy - slopePerBlock * sx) / count;
        if (slopePerBlock >= 0) break;
        const double at = (noiseDb - intercept) / slopePerBlock;  // in blocks
        crossing = std::min(n, onset + std::size_t(std::max(at, 0.0) * double(block)));
        // The floor again, from 5 dB of decay past the crossing, when enough of it is left.
        const double margin = -5 / slopePerBlock * double(block);
        const auto from = crossing + std::size_t(margin);
        if (from + (n - onset) / 10 > n) break;
        noise = meanEnergy(from);
        noiseDb = toDb(noise);
    }
    t.end = std::max(crossing, onset + 1);
    t.slopeDbPerSample = slopePerBlock / double(block);
    t.noiseEnergy = noise;
    return t;
}

}  // namespace

std::vector<double> schroederCurve(std::span<const double> energy, std::size_t end,
                                   double tailEnergy) {
    end = std::min(end, energy.size());
    std::vector<double> curve(end);
    double sum = tailEnergy;
    for (std::size_t i = end; i-- > 0;) curve[i] = sum += energy[i];
    const double total = end > 0 ? curve[0] : 0;
    for (double& v : curve) v = total > 0 ? toDb(v / total) : kFloorDb;
    return curve;
}

DecayFigures analyseDecayBand(std::span<const double> ir, double sampleRate) {
    DecayFigures figures;
    if (ir.empty() || sampleRate <= 0) return figures;
    std::vector<double> energy(ir.size());
    for (std::size_t i = 0; i < ir.size(); ++i) energy[i] = ir[i] * ir[i];
    const double peak = *std::max_element(energy.begin(), energy.end());
    if (peak <= 0) return figures;
    std::size_t onset = 0;
    while (onset < energy.size() && energy[onset] < peak * 0.01) ++onset;  // 20 dB below

    const Truncation cut = findTruncation(energy, onset, sampleRate);
    // What lies past the cut, from the fitted decay: e(cut) · Σ 10^(slope·k/10).
    double tail = 0;
    if (cut.slopeDbPerSample < 0 && cut.end < energy.size()) {
        const double ratio = std::pow(10.0, cut.slopeDbPerSample / 10);
        tail = cut.noiseEnergy * ratio / (1 - ratio);
    }
    // The floor's own energy is taken out of what is integrated before the cut as well.
    std::vector<double> decay(energy.begin() + std::ptrdiff_t(onset), energy.end());
    for (std::size_t i = 0; i < cut.end - onset; ++i)
        decay[i] = std::max(decay[i] - cut.noiseEnergy, 0.0);
    const std::vector<double> curve = schroederCurve(decay, cut.end - onset, tail);

    // The range: the decay's start (the peak's 10 ms level) down to the noise floor.
    const auto block = std::max<std::size_t>(1, std::size_t(sampleRate * 0.01));
    double startEnergy = 0;
    for (std::size_t i = 0; i < std::min(block, decay.size()); ++i) startEnergy += decay[i];
    startEnergy /= double(std::min(block, decay.size()));
    figures.rangeDb = cut.noiseEnergy > 0 ? toDb(startEnergy) - toDb(cut.noiseEnergy) : 200;

    auto time = [&](double high, double low) -> std::optional<double> {
        if (figures.rangeDb < -low + 10) return std::nullopt;
        const auto slope = slopeBetween(curve, 0, high, low);
        if (!slope) return std::nullopt;
        return -60 / *slope / sampleRate;
    };
    figures.edt = time(0, -10);
    figures.t20 = time(-5, -25);
    figures.t30 = time(-5, -35);

    auto clarity = [&](double ms) -> std::optional<double> {
        const auto split = std::size_t(std::llround(ms / 1000 * sampleRate));
        const std::size_t end = cut.end - onset;
        if (split >= end) return std::nullopt;
        double early = 0, late = tail;
        for (std::size_t i = 0; i < end; ++i) (i < split ? early : late) += decay[i];
        if (early <= 0 || late <= 0) return std::nullopt;
        return 10 * std::log10(early / late);
    };
    figures.c50 = clarity(50);
    figures.c80 = clarity(80);
    return figures;
}

std::vector<DecayFigures> analyseDecay(std::span<const double> ir, double sampleRate) {
    std::vector<DecayFigures> out;
    std::vector<double> band(ir.size());
    for (const double centre : kDecayBands) {
        // Base-ten octaves: the exact centre 1000 · 10^(3m/10), edges 10^(∓3/20) from it.
        const double exact =
            1000 * std::pow(10.0, std::round(10 * std::log10(centre / 1000) / 3) * 0.3);
        const double edge = std::pow(10.0, 0.15);
        DecayFigures figures;
        figures.centreHz = centre;
        if (exact * edge < sampleRate / 2) {
            auto filter = meter::designBandPass(exact / edge, exact * edge, sampleRate, 3);
            std::copy(ir.begin(), ir.end(), band.begin());
            for (int s = 0; s < filter.order; ++s)
                filter.sections[std::size_t(s)].run(band.data(), band.data(), band.size());
            figures = analyseDecayBand(band, sampleRate);
            figures.centreHz = centre;
        }
        out.push_back(figures);
    }
    return out;
}

}  // namespace stagehand::system
