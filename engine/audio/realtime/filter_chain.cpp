// Series second-order filters; see filter_chain.h. Audio thread only.
#include "engine/audio/realtime/filter_chain.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace stagehand::realtime {

void FilterChain::setStage(std::size_t stage, const BiquadCoefficients& c) {
    if (stage >= kMaxStages) return;
    Stage& s = stages_[stage];
    s.c = c;
    const bool active = !c.isIdentity();
    if (!active) s = Stage{};
    active_[stage] = active;
    const float fields[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
    for (std::size_t i = 0; i < 5; ++i) pairs_[stage][2 * i] = pairs_[stage][2 * i + 1] = fields[i];
}

void FilterChain::reset() {
    for (std::size_t i = 0; i < kMaxStages; ++i) {
        stages_[i].s1[0] = stages_[i].s1[1] = stages_[i].s2[0] = stages_[i].s2[1] = 0;
    }
}

bool FilterChain::atRest() const {
    for (const Stage& s : stages_)
        if (s.s1[0] != 0 || s.s1[1] != 0 || s.s2[0] != 0 || s.s2[1] != 0) return false;
    return true;
}

struct FilterChain::Lane {
    // Slot k's coefficient pairs, the stage its state comes from and the one it goes back to;
    // slots past the chain's own stages pass the signal through from a resting state, and what
    // they leave is discarded.
    const float* coefficients[FilterChain::kMaxStages];
    const FilterChain::Stage* from[FilterChain::kMaxStages];
    FilterChain::Stage* to[FilterChain::kMaxStages];
    std::size_t count = 0;
    const float* in = nullptr;  // the frames the pass reads
    float* out = nullptr;       // and where it writes them
};

namespace {

using Side = FilterChain::Lane;

// Chains' left and right side by side in one register: [left 0, right 0, left 1, right 1, ...],
// two chains (four lanes) or four chains (eight lanes; two registers where vectors are narrower).
typedef float Pair __attribute__((vector_size(8)));
typedef float Quad __attribute__((vector_size(16)));
typedef float Oct __attribute__((vector_size(32)));
typedef int QuadMask __attribute__((vector_size(16)));
typedef int OctMask __attribute__((vector_size(32)));

template <std::size_t Chains>
struct Lanes;
template <>
struct Lanes<2> {
    using V = Quad;
    using Mask = QuadMask;
};
template <>
struct Lanes<4> {
    using V = Oct;
    using Mask = OctMask;
};

// Slots from k on pass the signal through; their states end up in discard.
void passThroughFrom(Side& side, std::size_t k, FilterChain::Stage* discard) {
    static constexpr float kPassThrough[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    static const FilterChain::Stage kResting{};
    for (; k < FilterChain::kMaxStages; ++k) {
        side.coefficients[k] = kPassThrough;
        side.from[k] = &kResting;
        side.to[k] = discard;
    }
}

// Filter states below this (-400 dB) are set to 0 at the end of each pass.
constexpr float kSilentState = 1e-20f;

[[gnu::always_inline]] inline Pair load(const float* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store(const Pair& v, float* p) {
    std::memcpy(p, &v, sizeof v);
}

// Register-to-register joins and splits of frame f of the chains' buses: going through memory
// here stalls every frame. Everything that takes or returns a vector is inlined into the builds of
// processTogether, so no vector crosses a call between code built for different processors.
[[gnu::always_inline]] inline Quad join(const float* const* bus, std::size_t f,
                                        std::integral_constant<std::size_t, 2>) {
    return __builtin_shufflevector(load(bus[0] + 2 * f), load(bus[1] + 2 * f), 0, 1, 2, 3);
}
[[gnu::always_inline]] inline Oct join(const float* const* bus, std::size_t f,
                                       std::integral_constant<std::size_t, 4>) {
    const Quad ab = join(bus, f, std::integral_constant<std::size_t, 2>{});
    const Quad cd = join(bus + 2, f, std::integral_constant<std::size_t, 2>{});
    return __builtin_shufflevector(ab, cd, 0, 1, 2, 3, 4, 5, 6, 7);
}
[[gnu::always_inline]] inline void split(const Quad& x, float* const* bus, std::size_t f) {
    store(__builtin_shufflevector(x, x, 0, 1), bus[0] + 2 * f);
    store(__builtin_shufflevector(x, x, 2, 3), bus[1] + 2 * f);
}
[[gnu::always_inline]] inline void split(const Oct& x, float* const* bus, std::size_t f) {
    split(__builtin_shufflevector(x, x, 0, 1, 2, 3), bus, f);
    split(__builtin_shufflevector(x, x, 4, 5, 6, 7), bus + 2, f);
}

// The stages' coefficients and state in locals (so they stay in registers), all stages run
// frame by frame: stage k of frame n only waits for stage k - 1 of the same frame, so the
// recursions of the stages (and of the chains) overlap.
template <std::size_t Chains, std::size_t N>
[[gnu::always_inline]] inline void runStages(Side* sides, std::size_t frames) {
    using V = typename Lanes<Chains>::V;
    using Mask = typename Lanes<Chains>::Mask;
    V b0[N], b1[N], b2[N], a1[N], a2[N], s1[N], s2[N];
    constexpr auto kChains = std::integral_constant<std::size_t, Chains>{};
    for (std::size_t k = 0; k < N; ++k) {
        const float* coefficients[Chains];
        const float* first[Chains];
        const float* second[Chains];
        for (std::size_t c = 0; c < Chains; ++c) {
            coefficients[c] = sides[c].coefficients[k];
            first[c] = sides[c].from[k]->s1;
            second[c] = sides[c].from[k]->s2;
        }
        b0[k] = join(coefficients, 0, kChains);
        b1[k] = join(coefficients, 1, kChains);
        b2[k] = join(coefficients, 2, kChains);
        a1[k] = join(coefficients, 3, kChains);
        a2[k] = join(coefficients, 4, kChains);
        s1[k] = join(first, 0, kChains);
        s2[k] = join(second, 0, kChains);
    }
    const float* in[Chains];
    float* out[Chains];
    for (std::size_t c = 0; c < Chains; ++c) {
        in[c] = sides[c].in;
        out[c] = sides[c].out;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        V x = join(in, f, std::integral_constant<std::size_t, Chains>{});
#pragma GCC unroll 4
        for (std::size_t k = 0; k < N; ++k) {
            // Transposed direct form II, grouped so that only one multiply-add per state waits
            // for the output: the recursion is two operations deep.
            const V y = b0[k] * x + s1[k];
            const V ahead = b1[k] * x + s2[k];
            s1[k] = ahead - a1[k] * y;
            s2[k] = b2[k] * x - a2[k] * y;
            x = y;
        }
        split(x, out, f);
    }
    // A state this small is silence: without this, a decay that reaches the bottom of the
    // normal range (where flush-to-zero cuts off one term of the recursion but not the other)
    // can hover there for ever instead of ending in zeros.
    const V tiny = V{} + kSilentState;
    for (std::size_t k = 0; k < N; ++k) {
        s1[k] = V(Mask(s1[k]) & ((s1[k] > tiny) | (s1[k] < -tiny)));
        s2[k] = V(Mask(s2[k]) & ((s2[k] > tiny) | (s2[k] < -tiny)));
        float* first[Chains];
        float* second[Chains];
        for (std::size_t c = 0; c < Chains; ++c) {
            first[c] = sides[c].to[k]->s1;
            second[c] = sides[c].to[k]->s2;
        }
        split(s1[k], first, 0);
        split(s2[k], second, 0);
    }
}

// Inlined into each build of processTogether, so every build has its own instructions.
template <std::size_t Chains>
[[gnu::always_inline]] inline void runChains(Side* sides, std::size_t stages, std::size_t frames) {
    switch (stages) {
        case 1:
            runStages<Chains, 1>(sides, frames);
            break;
        case 2:
            runStages<Chains, 2>(sides, frames);
            break;
        case 3:
            runStages<Chains, 3>(sides, frames);
            break;
        case 4:
            runStages<Chains, 4>(sides, frames);
            break;
        default:
            break;
    }
}

}  // namespace

// Inlined into each build of processTogether.
[[gnu::always_inline]] inline void FilterChain::gather(Lane& side, float* bus, Stage* discard) {
    side.in = side.out = bus;
    side.count = 0;
    for (std::size_t i = 0; i < kMaxStages; ++i)
        if (active_[i]) {
            side.coefficients[side.count] = pairs_[i].data();
            side.from[side.count] = side.to[side.count] = &stages_[i];
            ++side.count;
        }
    passThroughFrom(side, side.count, discard);
}

void FilterChain::process(float* interleaved, std::size_t frames) noexcept {
    FilterChain* self = this;
    processTogether(&self, &interleaved, 1, frames);
}

// Built for the baseline and, on x86-64, for processors with fused multiply-add and 256-bit
// vectors; the loader picks the one the machine runs (not under the thread sanitizer, whose
// start-up the loader's choice would run ahead of).
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void FilterChain::processTogether(FilterChain* const* chains, float* const* buses,
                                  std::size_t count, std::size_t frames) noexcept {
    count = std::min(count, kMaxChains);
    Side sides[kMaxChains];
    Stage discard;
    std::size_t stages = 0;
    for (std::size_t c = 0; c < count; ++c) {
        chains[c]->gather(sides[c], buses[c], &discard);
        stages = std::max(stages, sides[c].count);
    }
    if (stages == 0) return;
    // Lanes without a chain run on silence.
    static constexpr float kSilence[2 * kMaxFrames] = {};
    float discarded[2 * kMaxFrames];
    for (std::size_t c = count; c < kMaxChains; ++c) {
        sides[c].in = kSilence;
        sides[c].out = discarded;
        passThroughFrom(sides[c], 0, &discard);
    }
    if (count <= 2)
        runChains<2>(sides, stages, frames);
    else
        runChains<4>(sides, stages, frames);
}

}  // namespace stagehand::realtime
