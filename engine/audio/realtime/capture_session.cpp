// Capture into a clip; see capture_session.h. Audio thread, except construction (main thread).
#include "engine/audio/realtime/capture_session.h"

#include <algorithm>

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

    for (std::size_t i = 0; i < got && recordingNow_; ++i) {
        clip_.samples[cursor_ * std::size_t(clip_.channels)] = scratch_[i];
        if (++cursor_ == clip_.frames) {
            cursor_ = 0;
            if (!loop_) recordingNow_ = false;
        }
    }
    position_.store(std::int64_t(cursor_), std::memory_order_release);
    recording_.store(recordingNow_, std::memory_order_release);
}

}  // namespace stagehand::realtime
