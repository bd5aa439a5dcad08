// A parameter that follows its target one control block at a time (a one-pole step per block) and
// ramps linearly inside the block, so changes do not click. It snaps to the target once close
// enough, so a settled value is exact. Audio thread only (the target comes from an atomic that the
// caller reads).
#pragma once

#include <cmath>
#include <cstddef>

#include "engine/audio/realtime/control_block.h"

namespace stagehand::realtime {

class SmoothedValue {
  public:
    // Time constant of the approach, in seconds, at a sample rate.
    void configure(float timeConstantSeconds, int sampleRate) {
        const double blocks =
            static_cast<double>(timeConstantSeconds) * sampleRate / double(kControlFrames);
        coefficient_ = blocks > 0 ? static_cast<float>(1.0 - std::exp(-1.0 / blocks)) : 1.0f;
    }
    // Jumps to a value (no ramp).
    void reset(float value) {
        target_ = from_ = current_ = value;
        step_ = 0;
    }
    void setTarget(float target) { target_ = target; }
    float target() const { return target_; }
    // The value reached at the end of the current block.
    float current() const { return current_; }
    bool moving() const { return step_ != 0; }

    // At a block start: one step towards the target.
    void beginBlock() {
        from_ = current_;
        const float gap = target_ - current_;
        if (std::fabs(gap) <= 1e-6f * (1.0f + std::fabs(target_)))
            current_ = target_;
        else
            current_ += gap * coefficient_;
        step_ = (current_ - from_) / float(kControlFrames);
    }
    // The value at a frame of the current block (0 .. kControlFrames - 1).
    float at(std::size_t frameInBlock) const {
        return from_ + step_ * static_cast<float>(frameInBlock + 1);
    }

  private:
    float coefficient_ = 1;
    float target_ = 0;
    float from_ = 0;
    float current_ = 0;
    float step_ = 0;
};

}  // namespace stagehand::realtime
