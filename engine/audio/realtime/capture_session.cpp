// Capture into a clip; see capture_session.h. Audio thread, except construction (main thread).
#include "engine/audio/realtime/capture_session.h"

#include <algorithm>

#include "engine/audio/realtime/overlapping_samples.h"

namespace stagehand::realtime {

CaptureSession::CaptureSession(const ClipData& clip, bool loop, CaptureInput& input, int outputRate)
    : clip_(clip),
      loop_(loop),
      input_(input),
      captureRate_(std::uint64_t(std::max(clip.sampleRate, 1))),
      outputRate_(std::uint64_t(std::max(outputRate, 1))),
      // Half a second of input per render call is far more than any device buffer.
      scratchSize_(std::max<std::size_t>(std::size_t(clip.sampleRate / 2), 4096)) {
    scratch_ = std::make_unique<float[]>(scratchSize_);
}

void CaptureSession::render(std::size_t outputFrames) noexcept {
    if (!recordingNow_ || clip_.frames == 0) return;
    // Whole capture samples that the output so far covers, in exact integer arithmetic.
    outputFrames_ += outputFrames;
    const std::uint64_t due = outputFrames_ * captureRate_ / outputRate_;
    const std::size_t wanted = std::min(static_cast<std::size_t>(due - taken_), scratchSize_);
    taken_ += wanted;
    const std::size_t got = input_.read(scratch_.get(), wanted, scratchSize_);

    // Announced before any sample changes: a reader that sees one of the new samples sees this.
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    writing_.store(start + got, kSampleOrder);
    sampleFence(std::memory_order_release);
    std::size_t done = 0;
    for (std::size_t i = 0; i < got && recordingNow_; ++i) {
        storeSample(clip_.samples[cursor_ * std::size_t(clip_.channels)], scratch_[i]);
        ++done;
        if (++cursor_ == clip_.frames) {
            cursor_ = 0;
            if (!loop_) recordingNow_ = false;
        }
    }
    written_.store(start + done, std::memory_order_release);
    position_.store(std::int64_t(cursor_), std::memory_order_release);
    recording_.store(recordingNow_, std::memory_order_release);
}

std::size_t CaptureSession::copyWritten(std::uint64_t first, std::span<float> out) const noexcept {
    const std::uint64_t frames = clip_.frames;
    const std::uint64_t end = publishedWritten();
    const std::uint64_t last = first + out.size();
    // The part of [first, last) that the clip holds: [from, to).
    const std::uint64_t from = std::clamp(first, end > frames ? end - frames : 0, end);
    const std::uint64_t to = std::max(from, std::min(last, end));
    std::fill(out.begin(), out.end(), 0.0f);
    for (std::uint64_t i = from; i < to; ++i)
        out[std::size_t(i - first)] =
            loadSample(clip_.samples[std::size_t(i % frames) * std::size_t(clip_.channels)]);
    std::size_t missing = out.size() - std::size_t(to - from);
    // Orders the copy's reads before the load below: if the copy saw any sample of a write, this
    // sees that write's announcement.
    sampleFence(std::memory_order_acquire);
    const std::uint64_t writing = writing_.load(kSampleOrder);
    const std::uint64_t intact = writing > frames ? writing - frames : 0;
    if (intact > from) {
        const std::uint64_t overwritten = std::min(intact, to) - from;
        std::fill_n(out.begin() + std::ptrdiff_t(from - first), std::size_t(overwritten), 0.0f);
        missing += std::size_t(overwritten);
    }
    return missing;
}

}  // namespace stagehand::realtime
