// Stage 0 runs at the input rate with the top three bands; stage k at rate / 2^k with the three
// bands one octave lower. Each band sits at 0.23 to 0.36 of its stage's rate, so every stage uses
// the same shape of filter. The half-band filter passes up to the upper edge of the next stage's
// top band and stops from the frequency that would fold onto it by more than 80 dB.
#include "app/meter/third_octave_bank.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "app/meter/band_filter_design.h"

namespace stagehand::meter {
namespace {

using Lanes = float __attribute__((vector_size(16)));

constexpr int kBandsPerStage = 3;
constexpr int kSections = 4;
constexpr int kHalfBandTaps = int(kHalfBandTapCount);
constexpr std::size_t kOuterTaps = (kHalfBandTaps + 1) / 2;    // 32: the taps of even index
constexpr std::size_t kCentreDelay = (kHalfBandTaps + 1) / 4;  // 16

}  // namespace

struct ThirdOctaveBank::Stage {
    int bandCount = 0;
    int firstBand = 0;  // index into the bank of lane 0
    Lanes b0[kSections]{}, b2[kSections]{}, a1[kSections]{}, a2[kSections]{};
    Lanes s1[kSections]{}, s2[kSections]{};
    double sum[kBandsPerStage]{}, intervalSum[kBandsPerStage]{};
    std::size_t count = 0, intervalCount = 0;
    // Half-band history of this stage's input, feeding the next stage, split by the parity of
    // the samples: the samples that complete an output meet the 32 outer taps, the others only
    // the centre tap, 31 samples back (the 16th newest of them). Each ring is written twice so
    // its newest entries are contiguous.
    std::array<float, 2 * kOuterTaps> outer{};
    std::array<float, kCentreDelay> inner{};
    std::size_t outerPos = 0, innerPos = 0;
    int phase = 0;
    std::vector<float> output;  // this stage's halved output of the current block

    void filter(const float* x, std::size_t n) {
        Lanes sq0 = {0, 0, 0, 0}, sq1 = sq0;
        for (std::size_t i = 0; i < n; ++i) {
            Lanes v = {x[i], x[i], x[i], x[i]};
            for (int s = 0; s < kSections; ++s) {
                const Lanes y = b0[s] * v + s1[s];
                s1[s] = -a1[s] * y + s2[s];
                s2[s] = b2[s] * v - a2[s] * y;
                v = y;
            }
            // Float sums over short runs stay exact enough; doubles take the rest.
            if (i & 1)
                sq1 += v * v;
            else
                sq0 += v * v;
            if ((i & 511) == 511 || i + 1 == n) {
                const Lanes sq = sq0 + sq1;
                for (int b = 0; b < bandCount; ++b) {
                    sum[b] += double(sq[b]);
                    intervalSum[b] += double(sq[b]);
                }
                sq0 = sq1 = Lanes{0, 0, 0, 0};
            }
        }
        count += n;
        intervalCount += n;
    }
};

ThirdOctaveBank::ThirdOctaveBank(int sampleRate) {
    double rate = sampleRate;
    for (int top = kHighestBand; top >= kLowestBand; top -= kBandsPerStage, rate /= 2) {
        auto stage = std::make_unique<Stage>();
        for (int lane = 0; lane < kBandsPerStage && top - lane >= kLowestBand; ++lane) {
            const int n = top - lane;
            const BandFilter f = designBandFilter(n, rate, kSections);
            for (int s = 0; s < kSections; ++s) {
                const Biquad& q = f.sections[std::size_t(s)];
                stage->b0[s][lane] = float(q.b0);
                stage->b2[s][lane] = float(q.b2);
                stage->a1[s][lane] = float(q.a1);
                stage->a2[s][lane] = float(q.a2);
            }
            stage->bandCount = lane + 1;
            stage->firstBand = n - kLowestBand;  // lane 0 is the highest band of the stage
        }
        stages_.push_back(std::move(stage));
    }
}

ThirdOctaveBank::~ThirdOctaveBank() = default;

void ThirdOctaveBank::process(const float* samples, std::size_t count) {
    static const std::array<float, kHalfBandTaps> taps = halfBandLowPass();
    static const std::array<Lanes, kOuterTaps / 4> outerTaps = [] {
        std::array<Lanes, kOuterTaps / 4> lanes{};
        for (std::size_t j = 0; j < kOuterTaps; ++j) lanes[j / 4][j % 4] = taps[2 * j];
        return lanes;
    }();
    const float centreTap = taps[kHalfBandTaps / 2];
    const float* input = samples;
    std::size_t n = count;
    for (std::size_t k = 0; k < stages_.size(); ++k) {
        Stage& stage = *stages_[k];
        stage.filter(input, n);
        if (k + 1 == stages_.size()) break;
        // Halve the rate: every second sample completes an output.
        stage.output.resize(n / 2 + 1);
        std::size_t produced = 0;
        for (std::size_t i = 0; i < n; ++i) {
            stage.phase ^= 1;
            if (stage.phase) {
                stage.inner[stage.innerPos] = input[i];
                stage.innerPos = (stage.innerPos + 1) % kCentreDelay;
                continue;
            }
            stage.outer[stage.outerPos] = input[i];
            stage.outer[stage.outerPos + kOuterTaps] = input[i];
            stage.outerPos = (stage.outerPos + 1) % kOuterTaps;
            const float* h = stage.outer.data() + stage.outerPos;  // oldest first
            Lanes sum = {0, 0, 0, 0};
            for (std::size_t j = 0; j < kOuterTaps / 4; ++j) {
                Lanes v;
                std::memcpy(&v, h + 4 * j, sizeof v);
                sum += outerTaps[j] * v;
            }
            // The oldest of the inner ring is 31 samples back.
            const float acc =
                (sum[0] + sum[1]) + (sum[2] + sum[3]) + centreTap * stage.inner[stage.innerPos];
            stage.output[produced++] = acc;
        }
        input = stage.output.data();
        n = produced;
    }
}

void ThirdOctaveBank::clearSums() {
    for (auto& s : stages_) {
        std::memset(s->sum, 0, sizeof s->sum);
        std::memset(s->intervalSum, 0, sizeof s->intervalSum);
        s->count = s->intervalCount = 0;
    }
}

void ThirdOctaveBank::clear() {
    for (auto& s : stages_) {
        std::memset(s->s1, 0, sizeof s->s1);
        std::memset(s->s2, 0, sizeof s->s2);
        std::memset(s->sum, 0, sizeof s->sum);
        std::memset(s->intervalSum, 0, sizeof s->intervalSum);
        s->count = s->intervalCount = 0;
        s->outer.fill(0);
        s->inner.fill(0);
        s->outerPos = s->innerPos = 0;
        s->phase = 0;
    }
}

double ThirdOctaveBank::meanSquare(std::size_t band) const {
    // Lane l of a stage holds bank band (highest of the stage) - l.
    for (const auto& s : stages_) {
        const int highest = s->firstBand + s->bandCount - 1;
        const int lane = highest - int(band);
        if (lane >= 0 && lane < s->bandCount)
            return s->count ? s->sum[lane] / double(s->count) : 0.0;
    }
    return 0;
}

std::array<double, kBandCount> ThirdOctaveBank::takeInterval() {
    std::array<double, kBandCount> out{};
    for (auto& s : stages_) {
        const int highest = s->firstBand + s->bandCount - 1;
        for (int lane = 0; lane < s->bandCount; ++lane) {
            out[std::size_t(highest - lane)] =
                s->intervalCount ? s->intervalSum[lane] / double(s->intervalCount) : 0.0;
            s->intervalSum[lane] = 0;
        }
        s->intervalCount = 0;
    }
    return out;
}

}  // namespace stagehand::meter
