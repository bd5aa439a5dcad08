// Ring of recent output samples; see sample_tap.h. Written on the audio thread, read on the main
// thread.
#include "engine/audio/realtime/sample_tap.h"

#include <algorithm>

#include "engine/audio/realtime/overlapping_samples.h"

namespace stagehand::realtime {

namespace {
constexpr std::size_t kMask = SampleTap::kCapacity - 1;
static_assert((SampleTap::kCapacity & kMask) == 0, "capacity must be a power of two");

// to[i] = the channel's sample i of a run of interleaved frames, times weights[i] when there are
// weights. Built for the baseline and, on x86-64, for processors with 256-bit vectors (the loader
// picks the one the machine runs), since a spectrum query reads thousands of frames at a time.
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(STAGEHAND_ATOMIC_SAMPLES)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void readChannel(const float* __restrict from, float* __restrict to,
                 const float* __restrict weights, std::size_t frames) noexcept {
    if (weights) {
        for (std::size_t i = 0; i < frames; ++i)
            to[i] = loadSample(from[SampleTap::kChannels * i]) * weights[i];
    } else {
        for (std::size_t i = 0; i < frames; ++i) to[i] = loadSample(from[SampleTap::kChannels * i]);
    }
}

// Calls run(slot, first, count) for the ring slots of frames [from, from + count): up to the
// ring's end, then from its start.
template <class Run>
[[gnu::always_inline]] inline void forEachRun(std::uint64_t from, std::size_t count, Run run) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t slot = static_cast<std::size_t>((from + done) & kMask);
        const std::size_t n = std::min(count - done, SampleTap::kCapacity - slot);
        run(slot, done, n);
        done += n;
    }
}
}  // namespace

SampleTap::SampleTap() : samples_(std::make_unique<float[]>(kCapacity * kChannels)) {}

// Built for the baseline and, on x86-64, for processors with 256-bit vectors (half the stores).
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(STAGEHAND_ATOMIC_SAMPLES)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void SampleTap::write(const float* interleaved, std::size_t frames) noexcept {
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    // Announced before any sample changes: a reader that sees one of the new samples sees this.
    writing_.store(start + frames, kSampleOrder);
    sampleFence(std::memory_order_release);
    float* ring = samples_.get();
    forEachRun(start, frames, [&](std::size_t slot, std::size_t done, std::size_t n) {
        float* to = ring + kChannels * slot;
        if (interleaved) {
            const float* in = interleaved + kChannels * done;
            for (std::size_t i = 0; i < kChannels * n; ++i) storeSample(to[i], in[i]);
        } else {
            for (std::size_t i = 0; i < kChannels * n; ++i) storeSample(to[i], 0.0f);
        }
    });
    written_.store(start + frames, std::memory_order_release);
}

void SampleTap::writeSilence(std::size_t frames) noexcept {
    write(nullptr, frames);
}

std::uint64_t SampleTap::oldestIntactAfterCopy() const noexcept {
    // Orders the copy's reads before the load below: if the copy saw any sample of a write, this
    // sees that write's announcement.
    sampleFence(std::memory_order_acquire);
    const std::uint64_t writing = writing_.load(kSampleOrder);
    return writing > kCapacity ? writing - kCapacity : 0;
}

bool SampleTap::latest(std::span<float> out, int channel, const float* weights) const noexcept {
    if (channel < 0 || channel >= kChannels) return false;
    const std::uint64_t end = framesWritten();
    const std::size_t n = out.size();
    // How many of the requested samples exist and are still held.
    const std::size_t held = static_cast<std::size_t>(
        std::min<std::uint64_t>({end, static_cast<std::uint64_t>(n), kCapacity}));
    const std::size_t missing = n - held;
    std::fill_n(out.begin(), missing, 0.0f);
    const std::uint64_t first = end - held;
    const float* ring = samples_.get() + channel;
    float* to = out.data() + missing;
    forEachRun(first, held, [&](std::size_t slot, std::size_t done, std::size_t run) {
        readChannel(ring + kChannels * slot, to + done,
                    weights ? weights + missing + done : nullptr, run);
    });
    const std::uint64_t intact = oldestIntactAfterCopy();
    if (intact > first)
        std::fill_n(to, static_cast<std::size_t>(std::min<std::uint64_t>(intact - first, held)),
                    0.0f);
    return true;
}

std::size_t SampleTap::copyRange(std::uint64_t first, std::size_t frames,
                                 float* interleavedOut) const noexcept {
    const std::uint64_t end = framesWritten();
    const std::uint64_t last = first + frames;
    // The part of [first, last) that is held: [from, to).
    const std::uint64_t from = std::clamp(first, end > kCapacity ? end - kCapacity : 0, end);
    const std::uint64_t to = std::max(from, std::min(last, end));
    const auto before = static_cast<std::size_t>(from - first);
    const auto held = static_cast<std::size_t>(to - from);
    std::fill_n(interleavedOut, kChannels * before, 0.0f);
    std::fill(interleavedOut + kChannels * (before + held), interleavedOut + kChannels * frames,
              0.0f);
    const float* ring = samples_.get();
    float* out = interleavedOut + kChannels * before;
    forEachRun(from, held, [&](std::size_t slot, std::size_t done, std::size_t run) {
        const float* src = ring + kChannels * slot;
        float* dst = out + kChannels * done;
        for (std::size_t i = 0; i < kChannels * run; ++i) dst[i] = loadSample(src[i]);
    });
    std::size_t lost = frames - held;
    const std::uint64_t intact = oldestIntactAfterCopy();
    if (intact > from) {
        const auto overwritten =
            static_cast<std::size_t>(std::min<std::uint64_t>(intact - from, held));
        std::fill_n(out, kChannels * overwritten, 0.0f);
        lost += overwritten;
    }
    return lost;
}

}  // namespace stagehand::realtime
