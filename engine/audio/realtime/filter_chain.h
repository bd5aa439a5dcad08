// Up to four second-order filters in series on interleaved stereo, run in one pass over the frames
// so the stages' recursions overlap; up to four chains can run side by side in one pass. Stages
// that pass the signal through unchanged are skipped. Audio thread only; owned by the group it
// belongs to.
#pragma once

#include <array>
#include <cstddef>

#include "engine/audio/realtime/control_block.h"
#include "engine/audio/realtime/filter_design.h"

namespace stagehand::realtime {

class FilterChain {
  public:
    static constexpr std::size_t kMaxStages = 4;

    // Sets a stage's coefficients; a stage that becomes a pass-through forgets its state.
    void setStage(std::size_t stage, const BiquadCoefficients& c);
    void reset();
    // Every state is zero: on silence the chain gives silence and stays at rest.
    bool atRest() const;
    void process(float* interleaved, std::size_t frames) noexcept;
    // Up to kMaxChains chains at once, each on its own bus, side by side in the vector registers:
    // about the cost of one. At most kMaxFrames frames.
    static constexpr std::size_t kMaxChains = 4;
    static void processTogether(FilterChain* const* chains, float* const* buses, std::size_t count,
                                std::size_t frames) noexcept;
    static constexpr std::size_t kMaxFrames = kControlFrames;

    // One chain's active stages and bus during a pass.
    struct Lane;

  public:
    struct Stage {
        BiquadCoefficients c;
        float s1[2] = {0, 0};
        float s2[2] = {0, 0};
    };

    // A stage's coefficients and state (for inspection).
    const Stage& stage(std::size_t i) const { return stages_[i]; }

  private:
    // The chain's active stages into a pass's lane; the unused slots leave their states in discard.
    void gather(Lane& lane, float* bus, Stage* discard);

    std::array<Stage, kMaxStages> stages_{};
    std::array<bool, kMaxStages> active_{};
    // Each stage's coefficients b0, b1, b2, a1, a2, each twice (for the left and right lanes), so
    // a pass loads them in pairs.
    std::array<std::array<float, 10>, kMaxStages> pairs_{};
};

}  // namespace stagehand::realtime
