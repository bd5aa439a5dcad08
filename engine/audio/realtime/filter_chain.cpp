// Series second-order filters; see filter_chain.h. Audio thread only.
#include "engine/audio/realtime/filter_chain.h"

#include <cstring>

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

namespace {

// Left and right side by side in one register.
typedef float Pair __attribute__((vector_size(8)));

// The stages' coefficients and state in locals (so they stay in registers), all stages run
// frame by frame: stage k of frame n only waits for stage k - 1 of the same frame, so the
// recursions of the stages overlap.
template <std::size_t N, class Stage>
[[gnu::always_inline]] inline void runStages(Stage* const* run, float* interleaved,
                                             std::size_t frames) {
    Pair b0[N], b1[N], b2[N], a1[N], a2[N], s1[N], s2[N];
    for (std::size_t k = 0; k < N; ++k) {
        const auto& c = run[k]->c;
        b0[k] = Pair{c.b0, c.b0}, b1[k] = Pair{c.b1, c.b1}, b2[k] = Pair{c.b2, c.b2};
        a1[k] = Pair{c.a1, c.a1}, a2[k] = Pair{c.a2, c.a2};
        s1[k] = Pair{run[k]->s1[0], run[k]->s1[1]};
        s2[k] = Pair{run[k]->s2[0], run[k]->s2[1]};
    }
    for (std::size_t f = 0; f < frames; ++f) {
        Pair x;
        std::memcpy(&x, interleaved + 2 * f, sizeof x);
#pragma GCC unroll 4
        for (std::size_t k = 0; k < N; ++k) {
            // Transposed direct form II, grouped so that only one multiply-add per state waits
            // for the output: the recursion is two operations deep.
            const Pair y = b0[k] * x + s1[k];
            const Pair ahead = b1[k] * x + s2[k];
            s1[k] = ahead - a1[k] * y;
            s2[k] = b2[k] * x - a2[k] * y;
            x = y;
        }
        std::memcpy(interleaved + 2 * f, &x, sizeof x);
    }
    for (std::size_t k = 0; k < N; ++k) {
        run[k]->s1[0] = s1[k][0], run[k]->s1[1] = s1[k][1];
        run[k]->s2[0] = s2[k][0], run[k]->s2[1] = s2[k][1];
    }
}

}  // namespace

// Built for the baseline and, on x86-64, for processors with fused multiply-add; the loader
// picks the one the machine runs.
#if defined(__x86_64__) && defined(__OPTIMIZE__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void FilterChain::process(float* interleaved, std::size_t frames) noexcept {
    Stage* run[kMaxStages];
    std::size_t count = 0;
    for (std::size_t i = 0; i < kMaxStages; ++i)
        if (active_[i]) run[count++] = &stages_[i];
    switch (count) {
        case 1: runStages<1>(run, interleaved, frames); break;
        case 2: runStages<2>(run, interleaved, frames); break;
        case 3: runStages<3>(run, interleaved, frames); break;
        case 4: runStages<4>(run, interleaved, frames); break;
        default: break;
    }
}

}  // namespace stagehand::realtime
