// A stereo-linked feed-forward compressor with a hard knee. Its detector follows the peak level
// block by block (attack and release as time constants), the gain computer maps the level above
// the threshold down by the ratio, and the make-up gain is added; the gain ramps linearly within a
// block. Audio thread only; owned by its mixer group.
#pragma once

#include <cstddef>

#include "engine/audio/realtime/smoothed_value.h"

namespace stagehand::realtime {

struct CompressorSettings {
    float thresholdDb = 0;
    float ratio = 1;
    float attackMs = 10;
    float releaseMs = 100;
    float makeUpDb = 0;
};

// The static curve: output level in dB for a steady input level in dB.
float compressorOutputDb(float inputDb, const CompressorSettings& s);

class Compressor {
  public:
    void configure(int sampleRate);
    // Jumps to settings (no smoothing) and clears the detector.
    void reset(const CompressorSettings& s);
    void setTargets(const CompressorSettings& s);
    // At a block start: detector and gain for the block (from the level seen so far).
    void beginBlock();
    // Applies the gain to frames [offset, offset + frames) of the current block and feeds the
    // detector; then multiplies by `then` (a steady gain that follows, such as the volume), in
    // the same pass.
    void process(float* interleaved, std::size_t offset, std::size_t frames,
                 float then = 1.0f) noexcept;
    // True when the settings make it a pass-through (ratio 1 and no make-up gain).
    bool idle() const {
        return ratio_.current() <= 1.0f && !ratio_.moving() && makeUp_.current() == 0 &&
               !makeUp_.moving() && gain_ == 1 && gainStep_ == 0;
    }

  private:
    float sampleRate_ = 48000;
    CompressorSettings targets_;
    SmoothedValue threshold_, ratio_, makeUp_;
    float attack_ = -1, release_ = -1;  // per-block detector coefficients (-1: not yet made)
    float envelope_ = 0;                // detected peak level, linear
    float blockPeak_ = 0;               // peak of the block being processed
    float gainFrom_ = 1, gainStep_ = 0, gain_ = 1;
    // The last block's gain came from no level at all: with no level since and no setting moving,
    // the next block's sums would give the same gain again.
    bool settledAtFloor_ = false;

    static bool settled(const SmoothedValue& v) { return !v.moving() && v.current() == v.target(); }
};

}  // namespace stagehand::realtime
