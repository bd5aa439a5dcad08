#include "app/rta/constant_q_analyzer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/meter/band_filter_design.h"

namespace stagehand::rta {
namespace {

constexpr std::size_t kChunk = 1024;  // input samples taken at a time
constexpr std::size_t kTaps = meter::kHalfBandTapCount;

// The taps that are not zero, with their delays (0 = newest).
struct HalfBand {
    std::array<float, kTaps / 2 + 2> taps{};
    std::array<std::size_t, kTaps / 2 + 2> delays{};
    std::size_t count = 0;
    HalfBand() {
        const auto all = meter::halfBandLowPass();
        for (std::size_t i = 0; i < kTaps; ++i)
            if (std::abs(all[i]) > 1e-9f) {  // the zeros come out as rounding residue
                taps[count] = all[i];
                delays[count] = i;
                ++count;
            }
    }
};

}  // namespace

// The shortest power of two with kMinBinsPerBand bins in the narrowest band of a stage.
std::size_t fftSizeFor(int bandsPerOctave) {
    const double g = std::pow(10.0, 0.3 / (2.0 * std::max(bandsPerOctave, 1)));
    const double width = ConstantQAnalyzer::kStageLow * (g - 1 / g);  // of the stage's rate
    std::size_t n = 16;
    while (double(n) * width < double(ConstantQAnalyzer::kMinBinsPerBand)) n *= 2;
    return n;
}

struct ConstantQAnalyzer::Stage {
    double rate = 0;
    std::vector<float> ring;  // twice the FFT's length, written twice: contiguous views
    std::size_t pos = 0, filled = 0, sinceTransform = 0;
    std::array<float, 2 * kTaps> history{};  // the half-band filter's input, written twice
    std::size_t historyPos = 0;
    bool odd = false;
    std::vector<float> halved = std::vector<float>(kChunk / 2 + 1);
    struct BandBins {
        std::size_t band, first, last;
        float firstWeight, lastWeight;
    };
    std::vector<BandBins> bands;
};

ConstantQAnalyzer::ConstantQAnalyzer(int sampleRate, std::vector<Band> bands, int bandsPerOctave)
    : fftSize_(fftSizeFor(bandsPerOctave)),
      hop_(fftSize_ / 8),
      bands_(std::move(bands)),
      bandStage_(bands_.size()),
      spectrum_(fftSize_, WindowKind::Hann),
      bins_(fftSize_ / 2 + 1) {
    const std::size_t size = fftSize_;
    const double rate = sampleRate;
    std::size_t stageCount = 1;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        std::size_t k = 0;
        while (bands_[i].centre < kStageLow * rate / std::pow(2.0, double(k))) ++k;
        bandStage_[i] = k;
        stageCount = std::max(stageCount, k + 1);
    }
    for (std::size_t k = 0; k < stageCount; ++k) {
        auto stage = std::make_unique<Stage>();
        stage->rate = rate / std::pow(2.0, double(k));
        stage->ring.assign(2 * size, 0.0f);
        stages_.push_back(std::move(stage));
    }
    const double top = double(size / 2);
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        Stage& s = *stages_[bandStage_[i]];
        const double binHz = s.rate / double(size);
        const double lo = std::clamp(bands_[i].lower / binHz, 0.5, top + 0.5);
        const double hi = std::clamp(bands_[i].upper / binHz, lo, top + 0.5);
        // Bin k spans k - 1/2 .. k + 1/2.
        const auto first = std::size_t(std::floor(lo + 0.5));
        const auto last = std::min(std::size_t(std::floor(hi + 0.5)), size / 2);
        Stage::BandBins b{i, first, last, float(double(first) + 0.5 - lo),
                          float(hi - (double(last) - 0.5))};
        if (first == last) b.firstWeight = b.lastWeight = float(hi - lo);
        s.bands.push_back(b);
    }
}

ConstantQAnalyzer::~ConstantQAnalyzer() = default;

double ConstantQAnalyzer::updateSeconds(std::size_t band) const {
    return double(hop_) / stages_[bandStage_[band]]->rate;
}

double ConstantQAnalyzer::settlingSeconds() const {
    // The slowest stage's window, and the delay of the half-band filters before it.
    const Stage& slowest = *stages_.back();
    return (double(fftSize_) + double(kTaps)) / slowest.rate;
}

void ConstantQAnalyzer::clear() {
    for (auto& s : stages_) {
        std::fill(s->ring.begin(), s->ring.end(), 0.0f);
        s->history.fill(0);
        s->pos = s->filled = s->sinceTransform = s->historyPos = 0;
        s->odd = false;
    }
}

void ConstantQAnalyzer::run(std::span<const float> samples) {
    for (std::size_t at = 0; at < samples.size(); at += kChunk)
        feed(0, samples.data() + at, std::min(kChunk, samples.size() - at));
}

void ConstantQAnalyzer::feed(std::size_t index, const float* x, std::size_t n) {
    static const HalfBand halfBand;
    Stage& s = *stages_[index];
    const bool last = index + 1 == stages_.size();
    const std::size_t size = fftSize_;
    float* ring = s.ring.data();
    float* history = s.history.data();
    float* halved = s.halved.data();
    std::size_t produced = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ring[s.pos] = x[i];
        ring[s.pos + size] = x[i];
        s.pos = s.pos + 1 == size ? 0 : s.pos + 1;
        if (s.filled < size) ++s.filled;
        if (++s.sinceTransform >= hop_ && s.filled == size) {
            s.sinceTransform = 0;
            transform(s);
        }
        if (last) continue;
        history[s.historyPos] = x[i];
        history[s.historyPos + kTaps] = x[i];
        s.historyPos = s.historyPos + 1 == kTaps ? 0 : s.historyPos + 1;
        s.odd = !s.odd;
        if (s.odd) continue;  // every second sample completes an output
        // The newest sample is at historyPos + kTaps - 1; delay d is d samples before it.
        const float* newest = history + s.historyPos + kTaps - 1;
        const float* taps = halfBand.taps.data();
        const std::size_t* delays = halfBand.delays.data();
        float acc = 0;
        for (std::size_t t = 0; t < halfBand.count; ++t)
            acc += taps[t] * newest[-std::ptrdiff_t(delays[t])];
        halved[produced++] = acc;
    }
    if (!last && produced > 0) feed(index + 1, halved, produced);
}

void ConstantQAnalyzer::transform(Stage& s) {
    spectrum_.compute(std::span<const float>(s.ring.data() + s.pos, fftSize_), bins_);
    const double seconds = double(hop_) / s.rate;
    const float* bins = bins_.data();
    for (const Stage::BandBins& b : s.bands) {
        double sum;
        if (b.first == b.last) {
            sum = double(b.firstWeight * bins[b.first]);
        } else {
            sum = double(b.firstWeight * bins[b.first]) + double(b.lastWeight * bins[b.last]);
            for (std::size_t k = b.first + 1; k < b.last; ++k) sum += double(bins[k]);
        }
        sink_(sinkSelf_, b.band, sum, seconds);
    }
}

}  // namespace stagehand::rta
