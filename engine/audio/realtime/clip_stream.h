// A long clip played from a ring that a decoder keeps filled ahead of the voice. The clip's first
// frames (its head) stay decoded whole; the rest passes through the ring in play order: stream
// frame s is the s-th frame since the start, clip frame s mod the clip's length, so a looping clip
// simply goes on. One producer (the decoder, on a feeder thread or the main thread, never the
// audio thread) and one consumer (the voice, on the audio thread): each side only loads and
// stores atomics (release/acquire), so neither blocks, locks or allocates. A frame that the ring
// does not hold when the voice needs it is an underrun: the voice plays silence for it and counts
// it here. Owned by a StreamDecoder, which the main thread keeps alive while the audio thread
// may use it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/realtime/spsc_queue.h"

namespace stagehand::realtime {

class ClipStream {
  public:
    // head: the clip's first frames, interleaved; it must outlive the stream. ringFrames: how far
    // the ring reaches past the oldest frame the voice still needs.
    ClipStream(std::span<const float> head, std::size_t clipFrames, int channels,
               std::size_t ringFrames);
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    int channels() const { return channels_; }
    std::size_t clipFrames() const { return clipFrames_; }
    std::int64_t headFrames() const { return headFrames_; }
    std::int64_t ringFrames() const { return ringFrames_; }

    // ---- Audio thread (the voice) ----
    // At the start of a render call: takes in what the decoder has written so far.
    void beginRead() noexcept;
    // Stream frame s (channels() samples), or null when the ring does not hold it.
    const float* frame(std::int64_t s) const noexcept;
    // How many of the `want` frames from s lie next to each other in memory (at `first`); 0 when
    // frame s is not there.
    std::size_t run(std::int64_t s, std::size_t want, const float*& first) const noexcept;
    // Frames before s are no longer needed; the decoder may write over them.
    void release(std::int64_t s) noexcept;
    // Playback starts again from the first frame. A stream that has not yet played past its
    // head keeps what its ring holds, which is the same frames again.
    void restart() noexcept;
    void countMissing(std::size_t frames) noexcept {
        missing_.fetch_add(frames, std::memory_order_relaxed);
    }

    // ---- The decoder ----
    struct Need {
        std::uint32_t pass;  // changes at each restart: what was written before is dropped
        std::int64_t from;   // the oldest stream frame the voice still needs
    };
    Need need() const noexcept;
    // Where stream frame s (at or past the head) is written, and how many frames fit from there
    // before the ring's storage wraps.
    float* slot(std::int64_t s) noexcept;
    std::size_t room(std::int64_t s) const noexcept;
    // Stream frames before `end` of that pass are written.
    void publish(std::uint32_t pass, std::int64_t end) noexcept;

    // ---- Any thread ----
    // Frames played as silence because they were not decoded in time.
    std::uint64_t missingFrames() const { return missing_.load(std::memory_order_relaxed); }

  private:
    // A pass number and a stream frame in one word, so that each side publishes both at once.
    static constexpr int kFrameBits = 40;
    static constexpr std::uint64_t kFrameMask = (std::uint64_t(1) << kFrameBits) - 1;
    static constexpr std::uint32_t kPassMask = (std::uint32_t(1) << (64 - kFrameBits)) - 1;
    static std::uint64_t pack(std::uint32_t pass, std::int64_t frame) noexcept {
        return (std::uint64_t(pass) << kFrameBits) | (std::uint64_t(frame) & kFrameMask);
    }

    std::span<const float> head_;
    std::size_t clipFrames_;
    int channels_;
    std::int64_t headFrames_;
    std::int64_t ringFrames_;
    std::unique_ptr<float[]> ring_;

    // Written by the voice, read by the decoder: the pass and the oldest frame still needed.
    alignas(kCacheLine) std::atomic<std::uint64_t> read_{0};
    // Written by the decoder, read by the voice: the pass and the end of what is written.
    alignas(kCacheLine) std::atomic<std::uint64_t> written_{0};
    alignas(kCacheLine) std::atomic<std::uint64_t> missing_{0};

    // Audio thread only.
    alignas(kCacheLine) std::uint32_t pass_ = 0;
    std::int64_t released_ = 0;
    std::int64_t readable_ = 0;  // end of what the ring holds for this pass, at beginRead
};

}  // namespace stagehand::realtime
