// Block-rate compressor; see compressor.h. Audio thread only; no allocation.
#include "engine/audio/realtime/compressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stagehand::realtime {

namespace {
constexpr float kSettingTime = 0.02f;  // seconds for threshold, ratio and make-up changes
constexpr float kFloorDb = -120.0f;
constexpr float kDbPerOctave = 6.0205999f;  // 20 log10(2): decibels per doubling

float blockCoefficient(float milliseconds, float sampleRate) {
    const float seconds = std::max(milliseconds, 0.01f) * 0.001f;
    return std::exp(-float(kControlFrames) / (seconds * sampleRate));
}
}  // namespace

float compressorOutputDb(float inputDb, const CompressorSettings& s) {
    const float ratio = std::max(s.ratio, 1.0f);
    const float over = inputDb - s.thresholdDb;
    const float compressed = over > 0 ? s.thresholdDb + over / ratio : inputDb;
    return compressed + s.makeUpDb;
}

void Compressor::configure(int sampleRate) {
    sampleRate_ = float(sampleRate);
    threshold_.configure(kSettingTime, sampleRate);
    ratio_.configure(kSettingTime, sampleRate);
    makeUp_.configure(kSettingTime, sampleRate);
}

void Compressor::reset(const CompressorSettings& s) {
    attack_ = -1;
    settledAtFloor_ = false;
    setTargets(s);
    threshold_.reset(s.thresholdDb);
    ratio_.reset(s.ratio);
    makeUp_.reset(s.makeUpDb);
    envelope_ = blockPeak_ = 0;
    gain_ = gainFrom_ = std::pow(10.0f, s.makeUpDb / 20.0f);
    gainStep_ = 0;
}

void Compressor::setTargets(const CompressorSettings& s) {
    if (s.attackMs != targets_.attackMs || s.releaseMs != targets_.releaseMs || attack_ < 0) {
        attack_ = blockCoefficient(s.attackMs, sampleRate_);
        release_ = blockCoefficient(s.releaseMs, sampleRate_);
    }
    targets_ = s;
    threshold_.setTarget(s.thresholdDb);
    ratio_.setTarget(s.ratio);
    makeUp_.setTarget(s.makeUpDb);
}

void Compressor::beginBlock() {
    // No level seen or held and no setting moving: the gain computed last block holds.
    if (settledAtFloor_ && envelope_ == 0 && blockPeak_ == 0 && settled(threshold_) &&
        settled(ratio_) && settled(makeUp_)) {
        gainFrom_ = gain_;
        gainStep_ = 0;
        return;
    }
    threshold_.beginBlock();
    ratio_.beginBlock();
    makeUp_.beginBlock();

    const float coefficient = blockPeak_ > envelope_ ? attack_ : release_;
    envelope_ = blockPeak_ + (envelope_ - blockPeak_) * coefficient;
    blockPeak_ = 0;

    CompressorSettings now = targets_;
    now.thresholdDb = threshold_.current();
    now.ratio = ratio_.current();
    now.makeUpDb = makeUp_.current();
    // Decibels through base-2 logarithms, the cheapest the maths library has.
    const float levelDb = envelope_ > 1e-6f ? kDbPerOctave * std::log2(envelope_) : kFloorDb;
    const float gainDb = compressorOutputDb(levelDb, now) - levelDb;
    const float target = std::exp2(gainDb / kDbPerOctave);
    gainFrom_ = gain_;
    gainStep_ = (target - gain_) / float(kControlFrames);
    gain_ = target;
    settledAtFloor_ = envelope_ == 0;
}

// Built for the baseline and, on x86-64, for processors with 256-bit vectors; the loader picks the
// one the machine runs.
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void Compressor::process(float* interleaved, std::size_t offset, std::size_t frames,
                         float then) noexcept {
    // Four frames (eight samples) at a time; the peak is kept per lane and folded at the end.
    typedef float Oct __attribute__((vector_size(32)));
    typedef int OctMask __attribute__((vector_size(32)));
    const OctMask magnitudeBits = OctMask{} + 0x7fffffff;
    Oct peak = Oct{};
    const float step = gainStep_;
    const float base = gainFrom_ + step * float(offset + 1);
    const Oct ramp = Oct{base,
                         base,
                         base + step,
                         base + step,
                         base + 2 * step,
                         base + 2 * step,
                         base + 3 * step,
                         base + 3 * step};
    const float fourSteps = 4.0f * step;
    // The count of four-frame steps as a float, counted in floats (exact for these small whole
    // numbers), so the loop converts no integers.
    Oct steps = Oct{};
    std::size_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        Oct x;
        std::memcpy(&x, interleaved + 2 * f, sizeof x);
        const Oct magnitude = Oct(OctMask(x) & magnitudeBits);
        peak = magnitude > peak ? magnitude : peak;
        x = x * (ramp + fourSteps * steps) * then;
        steps += 1.0f;
        std::memcpy(interleaved + 2 * f, &x, sizeof x);
    }
    float top = 0;
    for (int lane = 0; lane < 8; ++lane) top = std::max(top, peak[lane]);
    for (; f < frames; ++f) {
        const float l = interleaved[2 * f];
        const float r = interleaved[2 * f + 1];
        top = std::max(top, std::max(std::fabs(l), std::fabs(r)));
        const float g = gainFrom_ + gainStep_ * float(offset + f + 1);
        interleaved[2 * f] = l * g * then;
        interleaved[2 * f + 1] = r * g * then;
    }
    blockPeak_ = std::max(blockPeak_, top);
}

}  // namespace stagehand::realtime
