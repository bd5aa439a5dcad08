// A microphone capture on the audio thread: reads its input once per render call and writes the
// samples into a mono clip at the capture position, wrapping at the clip's end when it loops and
// stopping there when it does not. Created and owned by the main thread (the Microphone), which
// reads the published position and recording flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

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
};

}  // namespace stagehand::realtime
