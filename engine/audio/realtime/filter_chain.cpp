// Series second-order filters; see filter_chain.h. Audio thread only.
#include "engine/audio/realtime/filter_chain.h"

#include <algorithm>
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

struct FilterChain::Lane {
    FilterChain::Stage* run[FilterChain::kMaxStages];
    std::size_t count = 0;
    float* bus = nullptr;
};

namespace {

using Side = FilterChain::Lane;

// Two chains' left and right side by side in one register: [left A, right A, left B, right B].
typedef float Quad __attribute__((vector_size(16)));
typedef float Pair __attribute__((vector_size(8)));

// Filter states below this (-400 dB) are set to 0 at the end of each pass.
constexpr float kSilentState = 1e-20f;

// Register-to-register joins and splits: going through memory here stalls every frame.
Quad join(const float* a, const float* b) {
    Pair pa, pb;
    std::memcpy(&pa, a, sizeof pa);
    std::memcpy(&pb, b, sizeof pb);
    return __builtin_shufflevector(pa, pb, 0, 1, 2, 3);
}

void split(const Quad& x, float* a, float* b) {
    const Pair pa = __builtin_shufflevector(x, x, 0, 1);
    const Pair pb = __builtin_shufflevector(x, x, 2, 3);
    std::memcpy(a, &pa, sizeof pa);
    std::memcpy(b, &pb, sizeof pb);
}

float coefficient(const Side& side, std::size_t k, float BiquadCoefficients::*field) {
    // Past a chain's own stages: a pass-through (b0 = 1, everything else 0).
    if (k >= side.count) return field == &BiquadCoefficients::b0 ? 1.0f : 0.0f;
    return side.run[k]->c.*field;
}

Quad both(const Side& a, const Side& b, std::size_t k, float BiquadCoefficients::*field) {
    const float x = coefficient(a, k, field), y = coefficient(b, k, field);
    return Quad{x, x, y, y};
}

float state(const Side& side, std::size_t k, float (FilterChain::Stage::*field)[2], int channel) {
    return k < side.count ? (side.run[k]->*field)[channel] : 0.0f;
}

// The stages' coefficients and state in locals (so they stay in registers), all stages run
// frame by frame: stage k of frame n only waits for stage k - 1 of the same frame, so the
// recursions of the stages (and of the two chains) overlap.
template <std::size_t N>
[[gnu::always_inline]] inline void runStages(Side& a, Side& b, std::size_t frames) {
    using S = FilterChain::Stage;
    Quad b0[N], b1[N], b2[N], a1[N], a2[N], s1[N], s2[N];
    for (std::size_t k = 0; k < N; ++k) {
        b0[k] = both(a, b, k, &BiquadCoefficients::b0);
        b1[k] = both(a, b, k, &BiquadCoefficients::b1);
        b2[k] = both(a, b, k, &BiquadCoefficients::b2);
        a1[k] = both(a, b, k, &BiquadCoefficients::a1);
        a2[k] = both(a, b, k, &BiquadCoefficients::a2);
        s1[k] = Quad{state(a, k, &S::s1, 0), state(a, k, &S::s1, 1), state(b, k, &S::s1, 0),
                     state(b, k, &S::s1, 1)};
        s2[k] = Quad{state(a, k, &S::s2, 0), state(a, k, &S::s2, 1), state(b, k, &S::s2, 0),
                     state(b, k, &S::s2, 1)};
    }
    for (std::size_t f = 0; f < frames; ++f) {
        Quad x = join(a.bus + 2 * f, b.bus + 2 * f);
#pragma GCC unroll 4
        for (std::size_t k = 0; k < N; ++k) {
            // Transposed direct form II, grouped so that only one multiply-add per state waits
            // for the output: the recursion is two operations deep.
            const Quad y = b0[k] * x + s1[k];
            const Quad ahead = b1[k] * x + s2[k];
            s1[k] = ahead - a1[k] * y;
            s2[k] = b2[k] * x - a2[k] * y;
            x = y;
        }
        split(x, a.bus + 2 * f, b.bus + 2 * f);
    }
    // A state this small is silence: without this, a decay that reaches the bottom of the
    // normal range (where flush-to-zero cuts off one term of the recursion but not the other)
    // can hover there for ever instead of ending in zeros.
    const Quad tiny = Quad{1, 1, 1, 1} * kSilentState;
    auto settle = [&](Quad v) {
        typedef int QuadMask __attribute__((vector_size(16)));
        return Quad(QuadMask(v) & ((v > tiny) | (v < -tiny)));
    };
    for (std::size_t k = 0; k < N; ++k) {
        s1[k] = settle(s1[k]);
        s2[k] = settle(s2[k]);
    }
    for (std::size_t k = 0; k < N; ++k) {
        if (k < a.count) {
            a.run[k]->s1[0] = s1[k][0], a.run[k]->s1[1] = s1[k][1];
            a.run[k]->s2[0] = s2[k][0], a.run[k]->s2[1] = s2[k][1];
        }
        if (k < b.count) {
            b.run[k]->s1[0] = s1[k][2], b.run[k]->s1[1] = s1[k][3];
            b.run[k]->s2[0] = s2[k][2], b.run[k]->s2[1] = s2[k][3];
        }
    }
}

}  // namespace

void FilterChain::gather(Lane& side, float* bus) {
    side.bus = bus;
    side.count = 0;
    for (std::size_t i = 0; i < kMaxStages; ++i)
        if (active_[i]) side.run[side.count++] = &stages_[i];
}

void FilterChain::process(float* interleaved, std::size_t frames) noexcept {
    processTwo(*this, interleaved, nullptr, nullptr, frames);
}

// Built for the baseline and, on x86-64, for processors with fused multiply-add; the loader
// picks the one the machine runs (not under the thread sanitizer, whose start-up the loader's
// choice would run ahead of).
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void FilterChain::processTwo(FilterChain& first, float* firstBus, FilterChain* second,
                             float* secondBus, std::size_t frames) noexcept {
    Side a, b;
    first.gather(a, firstBus);
    if (second) second->gather(b, secondBus);
    const std::size_t stages = std::max(a.count, b.count);
    if (stages == 0) return;
    float idle[2 * kMaxFrames];  // the second lane's input when there is no second chain
    if (!second) {
        std::fill_n(idle, 2 * frames, 0.0f);
        b.bus = idle;
    }
    switch (stages) {
        case 1:
            runStages<1>(a, b, frames);
            break;
        case 2:
            runStages<2>(a, b, frames);
            break;
        case 3:
            runStages<3>(a, b, frames);
            break;
        case 4:
            runStages<4>(a, b, frames);
            break;
        default:
            break;
    }
}

}  // namespace stagehand::realtime
