// The ring of a streamed clip; see clip_stream.h. The voice's side runs on the audio thread, the
// decoder's on a feeder thread or the main thread.
//
// Why the two never touch the same frame at once: the decoder writes stream frames in order from
// the end of what it published, and never reaches `from + ringFrames` (from: the oldest frame the
// voice still needs, as last published by the voice, so never newer than the truth); the voice
// reads only frames at or after what it released and before the decoder's published end. Two
// frames share a slot only when they are a whole ring apart, so the frame being written is never
// one being read. The release stores pair with the acquire loads, so each side sees the other's
// samples complete.
#include "engine/audio/realtime/clip_stream.h"

#include <algorithm>

namespace stagehand::realtime {

ClipStream::ClipStream(std::span<const float> head, std::size_t clipFrames, int channels,
                       std::size_t ringFrames)
    : head_(head),
      clipFrames_(clipFrames),
      channels_(std::max(channels, 1)),
      headFrames_(std::int64_t(head.size() / std::size_t(channels_))),
      ringFrames_(std::int64_t(std::max<std::size_t>(ringFrames, 1))),
      ring_(std::make_unique<float[]>(std::size_t(ringFrames_) * std::size_t(channels_))) {}

void ClipStream::beginRead() noexcept {
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    readable_ = (written >> kFrameBits) == pass_ ? std::int64_t(written & kFrameMask) : 0;
}

const float* ClipStream::frame(std::int64_t s) const noexcept {
    if (s < 0) return nullptr;
    if (s < headFrames_) return head_.data() + std::size_t(s) * std::size_t(channels_);
    if (s >= readable_ || s < released_ || s < readable_ - ringFrames_) return nullptr;
    return ring_.get() + std::size_t(s % ringFrames_) * std::size_t(channels_);
}

std::size_t ClipStream::run(std::int64_t s, std::size_t want, const float*& first) const noexcept {
    first = frame(s);
    if (!first) return 0;
    const std::int64_t end =
        s < headFrames_ ? headFrames_ : std::min(readable_, s + std::int64_t(room(s)));
    return std::size_t(std::min<std::int64_t>(std::int64_t(want), end - s));
}

void ClipStream::release(std::int64_t s) noexcept {
    if (s <= released_) return;
    released_ = s;
    read_.store(pack(pass_, s), std::memory_order_release);
}

void ClipStream::restart() noexcept {
    if (released_ <= headFrames_) return;
    pass_ = (pass_ + 1) & kPassMask;
    released_ = 0;
    readable_ = 0;
    read_.store(pack(pass_, 0), std::memory_order_release);
}

ClipStream::Need ClipStream::need() const noexcept {
    const std::uint64_t read = read_.load(std::memory_order_acquire);
    return {std::uint32_t(read >> kFrameBits), std::int64_t(read & kFrameMask)};
}

float* ClipStream::slot(std::int64_t s) noexcept {
    return ring_.get() + std::size_t(s % ringFrames_) * std::size_t(channels_);
}

std::size_t ClipStream::room(std::int64_t s) const noexcept {
    return std::size_t(ringFrames_ - s % ringFrames_);
}

void ClipStream::publish(std::uint32_t pass, std::int64_t end) noexcept {
    written_.store(pack(pass, end), std::memory_order_release);
}

}  // namespace stagehand::realtime
