// A microphone capture on the audio thread: reads its input once per render call and writes the
// samples into a mono clip at the capture position, wrapping at the clip's end when it loops and
// stopping there when it does not. Created and owned by the main thread (the Microphone), which
// reads the published position, the recording flag and the samples written. The writer announces
// how far it is about to write before it writes and publishes the count after, so a reader that
// copies from the clip can tell afterwards which of its samples may have been overwritten.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/realtime/capture_input.h"
#include "engine/audio/realtime/clip_data.h"

namespace stagehand::realtime {

class CaptureSession {
  public:
    // clip: mono, at the capture rate. outputRate paces inputs that follow the output clock.
    CaptureSession(const ClipData& clip, bool loop, CaptureInput& input, int outputRate);
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Main thread.
    std::int64_t publishedPosition() const { return position_.load(std::memory_order_acquire); }
    bool publishedRecording() const { return recording_.load(std::memory_order_acquire); }
    // Samples written into the clip since the capture started.
    std::uint64_t publishedWritten() const { return written_.load(std::memory_order_acquire); }
    // Copies the written samples [first, first + out.size()) into out, oldest first; those not
    // written yet, no longer held (the clip has looped over them) or overwritten during the copy
    // read 0. Returns how many of them read 0 that way.
    std::size_t copyWritten(std::uint64_t first, std::span<float> out) const noexcept;

    // Audio thread: takes the input that `outputFrames` of output cover.
    void render(std::size_t outputFrames) noexcept;

  private:
    ClipData clip_;
    bool loop_;
    CaptureInput& input_;
    std::uint64_t captureRate_;
    std::uint64_t outputRate_;
    std::uint64_t outputFrames_ = 0;  // output frames so far
    std::uint64_t taken_ = 0;         // capture samples asked for so far
    std::size_t cursor_ = 0;          // next clip frame to write
    bool recordingNow_ = true;
    std::unique_ptr<float[]> scratch_;
    std::size_t scratchSize_;
    std::atomic<std::int64_t> position_{0};
    std::atomic<bool> recording_{true};
    std::atomic<std::uint64_t> written_{0};  // samples published
    std::atomic<std::uint64_t> writing_{0};  // samples published or being written
};

}  // namespace stagehand::realtime
