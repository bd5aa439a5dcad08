// Up to four second-order filters in series on interleaved stereo, run in one pass over the frames
// so the stages' recursions overlap. Stages that pass the signal through unchanged are skipped.
// Audio thread only; owned by the group it belongs to.
#pragma once

#include <array>
#include <cstddef>

#include "engine/audio/realtime/filter_design.h"

namespace stagehand::realtime {

class FilterChain {
  public:
    static constexpr std::size_t kMaxStages = 4;

    // Sets a stage's coefficients; a stage that becomes a pass-through forgets its state.
    void setStage(std::size_t stage, const BiquadCoefficients& c);
    void reset();
    void process(float* interleaved, std::size_t frames) noexcept;

  public:
    struct Stage {
        BiquadCoefficients c;
        float s1[2] = {0, 0};
        float s2[2] = {0, 0};
    };

private:
    std::array<Stage, kMaxStages> stages_{};
    std::array<bool, kMaxStages> active_{};
};

}  // namespace stagehand::realtime
