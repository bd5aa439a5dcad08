// Series second-order filters; see filter_chain.h. Audio thread only.
#include "engine/audio/realtime/filter_chain.h"

namespace stagehand::realtime {

void FilterChain::setStage(std::size_t stage, const BiquadCoefficients& c) {
    if (stage >= kMaxStages) return;
    Stage& s = stages_[stage];
    s.c = c;
    const bool active = !c.isIdentity();
    if (!active) s = Stage{};
    active_[stage] = active;
}

void FilterChain::reset() {
    for (std::size_t i = 0; i < kMaxStages; ++i) {
        stages_[i].s1[0] = stages_[i].s1[1] = stages_[i].s2[0] = stages_[i].s2[1] = 0;
    }
}

void FilterChain::process(float* interleaved, std::size_t frames) noexcept {
    // Gather the active stages once; the inner loop then runs them back to back per frame.
    Stage* run[kMaxStages];
    std::size_t count = 0;
    for (std::size_t i = 0; i < kMaxStages; ++i)
        if (active_[i]) run[count++] = &stages_[i];
    if (count == 0) return;

    for (std::size_t f = 0; f < frames; ++f) {
        float l = interleaved[2 * f];
        float r = interleaved[2 * f + 1];
        for (std::size_t k = 0; k < count; ++k) {
            Stage& s = *run[k];
            const BiquadCoefficients& c = s.c;
            // Transposed direct form II, left and right side by side.
            const float yl = c.b0 * l + s.s1[0];
            const float yr = c.b0 * r + s.s1[1];
            s.s1[0] = c.b1 * l - c.a1 * yl + s.s2[0];
            s.s1[1] = c.b1 * r - c.a1 * yr + s.s2[1];
            s.s2[0] = c.b2 * l - c.a2 * yl;
            s.s2[1] = c.b2 * r - c.a2 * yr;
            l = yl;
            r = yr;
        }
        interleaved[2 * f] = l;
        interleaved[2 * f + 1] = r;
    }
}

}  // namespace stagehand::realtime
