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
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t slot = (start + i) & kMask;
        samples_[0][slot].store(interleaved[2 * i], std::memory_order_relaxed);
        samples_[1][slot].store(interleaved[2 * i + 1], std::memory_order_relaxed);
    }
    written_.store(start + frames, std::memory_order_release);
}

void SampleTap::writeSilence(std::size_t frames) noexcept {
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t slot = (start + i) & kMask;
        samples_[0][slot].store(0, std::memory_order_relaxed);
        samples_[1][slot].store(0, std::memory_order_relaxed);
    }
    written_.store(start + frames, std::memory_order_release);
}

bool SampleTap::latest(std::span<float> out, int channel) const noexcept {
    if (channel < 0 || channel >= kChannels) return false;
    const std::uint64_t end = framesWritten();
    const auto& ring = samples_[channel];
    const std::size_t n = out.size();
    // How many of the requested samples exist and are still held.
    const std::size_t held = static_cast<std::size_t>(
        std::min<std::uint64_t>({end, static_cast<std::uint64_t>(n), kCapacity}));
    const std::size_t missing = n - held;
    std::fill_n(out.begin(), missing, 0.0f);
    const std::uint64_t first = end - held;
    for (std::size_t i = 0; i < held; ++i)
        out[missing + i] = ring[(first + i) & kMask].load(std::memory_order_relaxed);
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
