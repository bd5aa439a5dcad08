// Each band runs at the lowest of the halved rates that keeps its upper edge within 0.41 of that
// rate (within 0.45 at the input rate, which nothing lies above): stage k runs at rate / 2^k with
// the bands of one octave, so at 44.1 and 48 kHz stage 0 holds the top three bands, at 88.2 and
// 96 kHz it only halves, at 176.4 and 192 kHz two stages only halve, and at 32 kHz stage 0 holds
// four bands. Every stage after the first thus uses about the same shape of filter. The half-band
// filter passes up to 0.41 of the next stage's rate and stops from the frequency that would fold
// onto it by more than 80 dB. A band whose upper edge lies beyond that at the input rate (16 kHz
// at 32 kHz) cannot be measured and reads 0.
#include "app/meter/third_octave_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "app/meter/band_filter_design.h"

namespace stagehand::meter {
namespace {

using Lanes = float __attribute__((vector_size(16)));

constexpr int kLanes = 4;                                 // bands a stage can hold
constexpr double kTopOfStage = 0.41, kTopOfInput = 0.45;  // of the stage's rate
constexpr int kSections = 4;
constexpr int kHalfBandTaps = int(kHalfBandTapCount);  // odd; every other tap but the centre is 0
constexpr std::size_t kOuterTaps = (kHalfBandTaps + 1) / 2;  // 32: the taps of even index
constexpr std::size_t kHistory = kHalfBandTaps - 1;          // input samples an output reaches back
constexpr std::size_t kPiece = 1024;                         // the most input samples taken at once

}  // namespace

struct ThirdOctaveBank::Stage {
    int bandCount = 0;
    int firstBand = 0;  // index into the bank of lane 0
    Lanes b0[kSections]{}, b2[kSections]{}, a1[kSections]{}, a2[kSections]{};
    Lanes s1[kSections]{}, s2[kSections]{};
    double sum[kLanes]{}, intervalSum[kLanes]{};
    std::size_t count = 0, intervalCount = 0;
    // The half-band filter's view of this stage's input, feeding the next stage: the last
    // kHistory samples before the current piece, then the piece. Every second sample completes
    // an output; phase is 1 when the next sample does.
    std::vector<float> line = std::vector<float>(kHistory + kPiece, 0.0f);
    // The samples that meet the 32 outer taps of the piece's outputs, contiguous: an output's
    // 32 outer samples, oldest first, start at its own index.
    std::vector<float> outer = std::vector<float>(kPiece / 2 + kOuterTaps, 0.0f);
    int phase = 0;
    std::vector<float> output;     // this stage's halved output of the current block
    const float* input = nullptr;  // this stage's samples of the current piece
    std::size_t inputCount = 0;
};

namespace {

// A stage's band filters over its samples of a piece, the state in locals. Two stages run side
// by side in one loop (runBands), so that the processor overlaps their recursions; each stage
// sees its own samples in order, so the sums are those of running it alone.
struct BandRun {
    ThirdOctaveBank::Stage& stage;
    const float* x;
    std::size_t n, i = 0;
    Lanes z1[kSections], z2[kSections];
    Lanes sq0 = {0, 0, 0, 0}, sq1 = {0, 0, 0, 0};

    BandRun(ThirdOctaveBank::Stage& s, const float* samples, std::size_t count)
        : stage(s), x(samples), n(s.bandCount > 0 ? count : 0) {
        for (int k = 0; k < kSections; ++k) {
            z1[k] = s.s1[k];
            z2[k] = s.s2[k];
        }
        s.count += count;
        s.intervalCount += count;
    }
    bool more() const { return i < n; }
    [[gnu::always_inline]] void step() {
        const ThirdOctaveBank::Stage& c = stage;
        Lanes v = {x[i], x[i], x[i], x[i]};
        // Unrolled, so that the state stays in registers.
#pragma GCC unroll 4
        for (int k = 0; k < kSections; ++k) {
            const Lanes y = c.b0[k] * v + z1[k];
            z1[k] = -c.a1[k] * y + z2[k];
            z2[k] = c.b2[k] * v - c.a2[k] * y;
            v = y;
        }
        // Float sums over short runs stay exact enough; doubles take the rest.
        if (i & 1)
            sq1 += v * v;
        else
            sq0 += v * v;
        if ((i & 511) == 511 || i + 1 == n) {
            const Lanes sq = sq0 + sq1;
            for (int b = 0; b < stage.bandCount; ++b) {
                stage.sum[b] += double(sq[b]);
                stage.intervalSum[b] += double(sq[b]);
            }
            sq0 = sq1 = Lanes{0, 0, 0, 0};
        }
        ++i;
    }
    ~BandRun() {
        for (int k = 0; k < kSections; ++k) {
            stage.s1[k] = z1[k];
            stage.s2[k] = z2[k];
        }
    }
};

// A stage and the one below it (at half its rate): two samples of the upper to one of the lower.
[[gnu::always_inline]] inline void runBands(BandRun& upper, BandRun& lower) {
    while (upper.more() || lower.more()) {
        if (lower.more()) lower.step();
        if (upper.more()) upper.step();
        if (upper.more()) upper.step();
    }
}

}  // namespace

int bandStage(int n, int sampleRate) {
    const double edge = upperBandEdge(n);
    if (edge > kTopOfInput * sampleRate) return -1;
    int stage = 0;
    while (edge <= kTopOfStage * sampleRate / std::pow(2.0, stage + 1)) ++stage;
    return stage;
}

ThirdOctaveBank::ThirdOctaveBank(int sampleRate) {
    // The stages down to the lowest band's; each stage's bands from its highest down.
    const int last = bandStage(kLowestBand, sampleRate);
    for (int k = 0; k <= last; ++k) stages_.push_back(std::make_unique<Stage>());
    for (int n = kHighestBand; n >= kLowestBand; --n) {
        const int k = bandStage(n, sampleRate);
        if (k < 0) continue;
        Stage& stage = *stages_[std::size_t(k)];
        const int lane = stage.bandCount;
        if (lane == kLanes) continue;  // not at any rate of a meter: the bands fit four to a stage
        const BandFilter f = designBandFilter(n, sampleRate / std::pow(2.0, k), kSections);
        for (int s = 0; s < kSections; ++s) {
            const Biquad& q = f.sections[std::size_t(s)];
            stage.b0[s][lane] = float(q.b0);
            stage.b2[s][lane] = float(q.b2);
            stage.a1[s][lane] = float(q.a1);
            stage.a2[s][lane] = float(q.a2);
        }
        stage.bandCount = lane + 1;
        stage.firstBand = n - kLowestBand;  // lane 0 is the highest band of the stage
    }
}

ThirdOctaveBank::~ThirdOctaveBank() = default;

void ThirdOctaveBank::process(const float* samples, std::size_t count) {
    for (std::size_t at = 0; at < count; at += kPiece)
        processPiece(samples + at, std::min(kPiece, count - at));
}

void ThirdOctaveBank::processPiece(const float* samples, std::size_t count) {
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
        stage.input = input;
        stage.inputCount = n;
        if (k + 1 == stages_.size()) break;
        // Halve the rate: every second sample completes an output, the first of the piece at
        // index first. Output m is at line index kHistory + first + 2m; its outer samples are
        // those kHistory, kHistory - 2, ... 0 before it, its centre sample the one
        // kHistory / 2 before it.
        float* line = stage.line.data();
        std::copy_n(input, n, line + kHistory);
        const std::size_t first = stage.phase ? 0 : 1;
        const std::size_t produced = n > first ? (n - first + 1) / 2 : 0;
        float* outer = stage.outer.data();
        for (std::size_t j = 0; j + 1 < produced + kOuterTaps; ++j) outer[j] = line[first + 2 * j];
        stage.output.resize(produced);
        for (std::size_t m = 0; m < produced; ++m) {
            const float* h = outer + m;  // oldest first
            Lanes sum = {0, 0, 0, 0};
#pragma GCC unroll 8
            for (std::size_t j = 0; j < kOuterTaps / 4; ++j) {
                Lanes v;
                std::memcpy(&v, h + 4 * j, sizeof v);
                sum += outerTaps[j] * v;
            }
            const float centre = line[kHistory / 2 + first + 2 * m];
            stage.output[m] = (sum[0] + sum[1]) + (sum[2] + sum[3]) + centreTap * centre;
        }
        stage.phase ^= int(n & 1);
        std::memmove(line, line + n, kHistory * sizeof(float));
        input = stage.output.data();
        n = produced;
    }
    // Then the band filters of each stage, two stages at a time.
    for (std::size_t k = 0; k < stages_.size(); k += 2) {
        Stage& upper = *stages_[k];
        BandRun a(upper, upper.input, upper.inputCount);
        if (k + 1 < stages_.size()) {
            Stage& lower = *stages_[k + 1];
            BandRun b(lower, lower.input, lower.inputCount);
            runBands(a, b);
        } else {
            while (a.more()) a.step();
        }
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
        std::fill(s->line.begin(), s->line.end(), 0.0f);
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
