// Ring of recent output samples; see sample_tap.h. Written on the audio thread, read on the main
// thread.
#include "engine/audio/realtime/sample_tap.h"

#include <algorithm>

namespace stagehand::realtime {

namespace {
constexpr std::size_t kMask = SampleTap::kCapacity - 1;
static_assert((SampleTap::kCapacity & kMask) == 0, "capacity must be a power of two");
}  // namespace

SampleTap::SampleTap() {
    for (auto& channel : samples_) {
        channel = std::make_unique<std::atomic<float>[]>(kCapacity);
        for (std::size_t i = 0; i < kCapacity; ++i) channel[i].store(0, std::memory_order_relaxed);
    }
}

void SampleTap::write(const float* interleaved, std::size_t frames) noexcept {
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    std::size_t done = 0;
    while (done < frames) {
        // Up to the ring's end, then from its start.
        const std::size_t slot = (start + done) & kMask;
        const std::size_t run = std::min(frames - done, kCapacity - slot);
        std::atomic<float>* left = samples_[0].get() + slot;
        std::atomic<float>* right = samples_[1].get() + slot;
        const float* in = interleaved ? interleaved + 2 * done : nullptr;
        if (in) {
            for (std::size_t i = 0; i < run; ++i) {
                left[i].store(in[2 * i], std::memory_order_relaxed);
                right[i].store(in[2 * i + 1], std::memory_order_relaxed);
            }
        } else {
            for (std::size_t i = 0; i < run; ++i) {
                left[i].store(0, std::memory_order_relaxed);
                right[i].store(0, std::memory_order_relaxed);
            }
        }
        done += run;
    }
    written_.store(start + frames, std::memory_order_release);
}

void SampleTap::writeSilence(std::size_t frames) noexcept { write(nullptr, frames); }

bool SampleTap::latest(std::span<float> out, int channel, const float* weights) const noexcept {
    if (channel < 0 || channel >= kChannels) return false;
    const std::uint64_t end = framesWritten();
    const auto& ring = samples_[channel];
    const std::size_t n = out.size();
    // How many of the requested samples exist and are still held.
    const std::size_t held = static_cast<std::size_t>(
        std::min<std::uint64_t>({end, static_cast<std::uint64_t>(n), kCapacity}));
    const std::size_t missing = n - held;
    std::fill_n(out.begin(), missing, 0.0f);
    std::size_t done = 0;
    while (done < held) {
        // Up to the ring's end, then from its start.
        const std::size_t slot = (end - held + done) & kMask;
        const std::size_t run = std::min(held - done, kCapacity - slot);
        const std::atomic<float>* from = ring.get() + slot;
        float* to = out.data() + missing + done;
        if (weights) {
            const float* w = weights + missing + done;
            for (std::size_t i = 0; i < run; ++i)
                to[i] = from[i].load(std::memory_order_relaxed) * w[i];
        } else {
            for (std::size_t i = 0; i < run; ++i) to[i] = from[i].load(std::memory_order_relaxed);
        }
        done += run;
    }
    return true;
}

std::size_t SampleTap::copyRange(std::uint64_t first, std::size_t frames,
                                 float* interleavedOut) const noexcept {
    const std::uint64_t end = framesWritten();
    const std::uint64_t oldest = end > kCapacity ? end - kCapacity : 0;
    std::size_t missing = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint64_t frame = first + i;
        if (frame < oldest || frame >= end) {
            interleavedOut[2 * i] = interleavedOut[2 * i + 1] = 0;
            ++missing;
            continue;
        }
        const std::size_t slot = frame & kMask;
        interleavedOut[2 * i] = samples_[0][slot].load(std::memory_order_relaxed);
        interleavedOut[2 * i + 1] = samples_[1][slot].load(std::memory_order_relaxed);
    }
    return missing;
}

}  // namespace stagehand::realtime
