#include "app/meter/sound_level_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagehand::meter {
namespace {

constexpr double kFastSeconds = 0.125, kSlowSeconds = 1.0;
constexpr std::size_t kBlock = 1024;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The peak of |x| around a local maximum at y1, from the parabola through three samples: close to
// the peak between samples, which a sampled tone can miss by over 1 dB at 8 kHz.
double refinedPeak(double y0, double y1, double y2) {
    const double denominator = y0 - 2 * y1 + y2;
    if (denominator >= 0) return y1;
    const double offset = 0.5 * (y0 - y2) / denominator;
    return y1 - 0.25 * (y0 - y2) * offset;
}

double decibels(double calibratedMeanSquare) {
    return calibratedMeanSquare > 0 ? 10 * std::log10(calibratedMeanSquare) : -kInfinity;
}

}  // namespace

// One weighting with its time weightings, integrator and peak detector.
struct SoundLevelMeter::Chain {
    FrequencyWeighting filter;
    double fastCoefficient, slowCoefficient;
    double fast = 0, slow = 0;
    double fastMax = 0, slowMax = 0, fastMin = kInfinity, slowMin = kInfinity;
    double sum = 0, secondSum = 0;
    double peak = 0, secondPeak = 0;
    double previous[2] = {0, 0};  // |x| of the two samples before the block
    std::size_t fastSettle, slowSettle, seen = 0;

    Chain(Weighting w, int rate)
        : filter(w, rate),
          fastCoefficient(1 - std::exp(-1.0 / (kFastSeconds * rate))),
          slowCoefficient(1 - std::exp(-1.0 / (kSlowSeconds * rate))),
          fastSettle(std::size_t(5 * kFastSeconds * rate)),
          slowSettle(std::size_t(5 * kSlowSeconds * rate)) {}

    void run(const double* x, std::size_t n) {
        double f = fast, s = slow, fMax = fastMax, sMax = slowMax, total = 0;
        double fMin = fastMin, sMin = slowMin;
        double p0 = previous[0], p1 = previous[1], blockPeak = 0;
        const bool settledF = seen + n > fastSettle, settledS = seen + n > slowSettle;
        for (std::size_t i = 0; i < n; ++i) {
            const double square = x[i] * x[i];
            f += fastCoefficient * (square - f);
            s += slowCoefficient * (square - s);
            total += square;
            fMax = std::max(fMax, f);
            sMax = std::max(sMax, s);
            if (settledF && seen + i >= fastSettle) fMin = std::min(fMin, f);
            if (settledS && seen + i >= slowSettle) sMin = std::min(sMin, s);
            const double a = std::fabs(x[i]);
            if (p1 >= p0 && p1 > a && p1 > blockPeak * 0.8) blockPeak = std::max(blockPeak, refinedPeak(p0, p1, a));
            blockPeak = std::max(blockPeak, a);
            p0 = p1;
            p1 = a;
        }
        fast = f;
        slow = s;
        fastMax = fMax;
        slowMax = sMax;
        fastMin = fMin;
        slowMin = sMin;
        sum += total;
        secondSum += total;
        peak = std::max(peak, blockPeak);
        secondPeak = std::max(secondPeak, blockPeak);
        previous[0] = p0;
        previous[1] = p1;
        seen += n;
    }

    void reset() {
        filter.clear();
        fast = slow = fastMax = slowMax = 0;
        fastMin = slowMin = kInfinity;
        sum = secondSum = peak = secondPeak = 0;
        previous[0] = previous[1] = 0;
        seen = 0;
    }
};

SoundLevelMeter::SoundLevelMeter(const MeterSettings& settings)
    : settings_(settings),
      statistics_(std::size_t(settings.statisticsWindowSeconds * 100)),
      dose_(settings.dose),
      input_(kBlock),
      weighted_(kBlock),
      tickSamples_(std::size_t(settings.sampleRate / 100)) {
    for (std::size_t i = 0; i < 3; ++i)
        chains_[i] = std::make_unique<Chain>(kAllWeightings[i], settings.sampleRate);
    if (settings.bands) bank_ = std::make_unique<ThirdOctaveBank>(settings.sampleRate);
}

SoundLevelMeter::~SoundLevelMeter() = default;

void SoundLevelMeter::process(std::span<const float> samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
        // Blocks end at each 10 ms tick and at each second.
        const std::size_t rate = std::size_t(settings_.sampleRate);
        std::size_t n = std::min({kBlock, samples.size() - done, tickSamples_ - tickPosition_,
                                  rate - secondPosition_});
        processBlock(samples.data() + done, n);
        done += n;
    }
}

void SoundLevelMeter::processBlock(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) input_[i] = samples[i];
    const double before = chains_[0]->sum;
    for (auto& chain : chains_) {
        chain->filter.run(input_.data(), weighted_.data(), count);
        chain->run(weighted_.data(), count);
    }
    if (bank_) bank_->process(samples, count);
    samples_ += count;
    tickEnergyA_ += chains_[0]->sum - before;
    tickPosition_ += count;
    secondPosition_ += count;
    if (tickPosition_ == tickSamples_) {
        const Chain& stats = *chains_[std::size_t(settings_.statisticsWeighting)];
        statistics_.add(toDecibels(stats.fast));
        dose_.add(toDecibels(tickEnergyA_ / double(tickSamples_)),
                  double(tickSamples_) / settings_.sampleRate);
        tickEnergyA_ = 0;
        tickPosition_ = 0;
    }
    if (secondPosition_ == std::size_t(settings_.sampleRate)) finishSecond();
}

void SoundLevelMeter::finishSecond() {
    const double n = double(secondPosition_);
    SecondRecord& r = second_;
    r.elapsedSeconds = elapsedSeconds();
    for (std::size_t i = 0; i < 3; ++i) {
        Chain& c = *chains_[i];
        r.weightedMeanSquare[i] = c.secondSum / n * std::pow(10.0, settings_.calibrationOffset / 10);
        r.weightedPeak[i] = toDecibels(c.secondPeak * c.secondPeak);
        c.secondSum = 0;
        c.secondPeak = 0;
    }
    r.laeq = decibels(r.weightedMeanSquare[0]);
    r.lzeq = decibels(r.weightedMeanSquare[2]);
    r.lcpeak = r.weightedPeak[1];
    r.lafmax = toDecibels(chains_[0]->fastMax);  // running maximum up to this second
    r.dosePercent = dose_.dosePercent();
    if (bank_) {
        const auto bands = bank_->takeInterval();
        for (std::size_t b = 0; b < kBandCount; ++b)
            r.bands[b] = toDecibels(bands[b]) - settings_.bandCorrection[b];
    }
    secondPosition_ = 0;
    if (onSecond_) onSecond_(r);
}

void SoundLevelMeter::reset() {
    for (auto& chain : chains_) chain->reset();
    if (bank_) bank_->clear();
    statistics_.clear();
    dose_.clear();
    samples_ = tickPosition_ = secondPosition_ = 0;
    tickEnergyA_ = 0;
}

double SoundLevelMeter::elapsedSeconds() const {
    return double(samples_) / settings_.sampleRate;
}

double SoundLevelMeter::toDecibels(double meanSquare) const {
    if (meanSquare <= 0) return -kInfinity;
    return 10 * std::log10(meanSquare) + settings_.calibrationOffset;
}

WeightedLevels SoundLevelMeter::levels(Weighting weighting) const {
    const Chain& c = *chains_[std::size_t(weighting)];
    const double n = double(samples_);
    WeightedLevels l;
    l.fast = toDecibels(c.fast);
    l.slow = toDecibels(c.slow);
    l.leq = n > 0 ? toDecibels(c.sum / n) : -kInfinity;
    l.exposure = toDecibels(c.sum / settings_.sampleRate);
    l.fastMax = toDecibels(c.fastMax);
    l.slowMax = toDecibels(c.slowMax);
    l.fastMin = std::isfinite(c.fastMin) ? toDecibels(c.fastMin) : -kInfinity;
    l.slowMin = std::isfinite(c.slowMin) ? toDecibels(c.slowMin) : -kInfinity;
    l.peak = toDecibels(c.peak * c.peak);
    return l;
}

double SoundLevelMeter::bandLeq(std::size_t band) const {
    if (!bank_ || band >= kBandCount) return -kInfinity;
    return toDecibels(bank_->meanSquare(band)) - settings_.bandCorrection[band];
}

}  // namespace stagehand::meter
