// The most recent output samples of one signal point (a source or the master), per channel, kept in
// a ring that the audio thread writes and the main thread reads without locks. Both sides copy
// whole runs of interleaved samples (loops the compiler vectorises). The writer announces how far
// it is about to write before it writes and publishes the frame counter after; a reader copies,
// then checks the announcement and turns any frame the writer may have overwritten meanwhile into
// a missing one (0), so it never returns a sample of the wrong frame.
// Created and owned on the main thread; the audio thread only writes through a pointer it was
// given.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace stagehand::realtime {

class SampleTap {
  public:
    static constexpr int kChannels = 2;
    // Holds twice the longest read (16384 samples for an 8192-bin spectrum), so a read never
    // overlaps the samples being written.
    static constexpr std::size_t kCapacity = 32768;

    SampleTap();
    SampleTap(const SampleTap&) = delete;
    SampleTap& operator=(const SampleTap&) = delete;

    // Audio thread: appends frames of interleaved stereo.
    void write(const float* interleaved, std::size_t frames) noexcept;
    // Audio thread: appends silence.
    void writeSilence(std::size_t frames) noexcept;

    // Frames written since creation.
    std::uint64_t framesWritten() const noexcept {
        return written_.load(std::memory_order_acquire);
    }

    // Main thread: fills out with the most recent out.size() samples of a channel (0 left,
    // 1 right), oldest first. Entries before the first written sample, or further back than the
    // ring holds, read 0. A channel outside 0..1 gives false and leaves out untouched. With
    // weights (out.size() of them), each sample comes multiplied by its weight (a window).
    bool latest(std::span<float> out, int channel, const float* weights = nullptr) const noexcept;
    // Main thread: copies the frames [first, first + frames) of both channels interleaved into out;
    // frames no longer (or not yet) held read 0. Returns how many frames were missing.
    std::size_t copyRange(std::uint64_t first, std::size_t frames,
                          float* interleavedOut) const noexcept;

  private:
    // The oldest frame still intact once a copy has finished (frames before it may have been
    // overwritten while it ran).
    std::uint64_t oldestIntactAfterCopy() const noexcept;

    std::unique_ptr<float[]> samples_;       // kCapacity frames, interleaved
    std::atomic<std::uint64_t> written_{0};  // frames published
    std::atomic<std::uint64_t> writing_{0};  // frames published or being written
};

}  // namespace stagehand::realtime
