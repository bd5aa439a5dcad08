// Ring of recent output samples; see sample_tap.h. Written on the audio thread, read on the main
// thread.
#include "engine/audio/realtime/sample_tap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace stagehand::realtime {

namespace {
constexpr std::size_t kMask = SampleTap::kCapacity - 1;
static_assert((SampleTap::kCapacity & kMask) == 0, "capacity must be a power of two");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// A frame as one word: the left sample in the low half.
std::uint64_t pack(const float* leftRight) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, leftRight, sizeof word);  // the same bits, in one load
        return word;
    } else {
        return std::uint64_t(std::bit_cast<std::uint32_t>(leftRight[0])) |
               (std::uint64_t(std::bit_cast<std::uint32_t>(leftRight[1])) << 32);
    }
}

float unpack(std::uint64_t frame, int channel) {
    return std::bit_cast<float>(std::uint32_t(frame >> (32 * channel)));
}
}  // namespace

SampleTap::SampleTap() : frames_(std::make_unique<std::atomic<std::uint64_t>[]>(kCapacity)) {
    for (std::size_t i = 0; i < kCapacity; ++i) frames_[i].store(0, std::memory_order_relaxed);
}

void SampleTap::write(const float* interleaved, std::size_t frames) noexcept {
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    std::size_t done = 0;
    while (done < frames) {
        // Up to the ring's end, then from its start.
        const std::size_t slot = (start + done) & kMask;
        const std::size_t run = std::min(frames - done, kCapacity - slot);
        std::atomic<std::uint64_t>* to = frames_.get() + slot;
        if (interleaved) {
            const float* in = interleaved + 2 * done;
            for (std::size_t i = 0; i < run; ++i)
                to[i].store(pack(in + 2 * i), std::memory_order_relaxed);
        } else {
            for (std::size_t i = 0; i < run; ++i) to[i].store(0, std::memory_order_relaxed);
        }
        done += run;
    }
    written_.store(start + frames, std::memory_order_release);
}

void SampleTap::writeSilence(std::size_t frames) noexcept {
    write(nullptr, frames);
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
    std::size_t done = 0;
    while (done < held) {
        // Up to the ring's end, then from its start.
        const std::size_t slot = (end - held + done) & kMask;
        const std::size_t run = std::min(held - done, kCapacity - slot);
        const std::atomic<std::uint64_t>* from = frames_.get() + slot;
        float* to = out.data() + missing + done;
        if (weights) {
            const float* w = weights + missing + done;
            for (std::size_t i = 0; i < run; ++i)
                to[i] = unpack(from[i].load(std::memory_order_relaxed), channel) * w[i];
        } else {
            for (std::size_t i = 0; i < run; ++i)
                to[i] = unpack(from[i].load(std::memory_order_relaxed), channel);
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
        const std::uint64_t both = frames_[frame & kMask].load(std::memory_order_relaxed);
        interleavedOut[2 * i] = unpack(both, 0);
        interleavedOut[2 * i + 1] = unpack(both, 1);
    }
    return missing;
}

}  // namespace stagehand::realtime
