// The frame-driven output device; see offline_device.h. Main thread.
#include "backends/null/audio/offline_device.h"

#include <algorithm>
#include <cmath>

namespace stagehand {

OfflineDevice::OfflineDevice(int sampleRate, int bufferFrames, std::string label)
    : sampleRate_(std::clamp(sampleRate, 8000, 192000)),
      bufferFrames_(std::clamp(bufferFrames, 16, 16384)),
      label_(std::move(label)) {}

bool OfflineDevice::open() {
    buffer_.assign(std::size_t(bufferFrames_) * 2, 0.0f);
    return true;
}

void OfflineDevice::start(AudioRenderCallback& callback) {
    callback_ = &callback;
}

void OfflineDevice::stop() {
    callback_ = nullptr;
}

void OfflineDevice::advance(double seconds) {
    if (!(seconds > 0)) return;
    // Frames due for all the time so far, so rounding never builds up; the millionth of a sample
    // absorbs the error of durations that binary fractions cannot hold exactly (0.0001 s).
    elapsed_ += seconds;
    const auto due = static_cast<std::uint64_t>(std::floor(elapsed_ * sampleRate_ + 1e-6));
    if (due > due_) {
        const std::uint64_t frames = due - due_;
        due_ = due;
        renderFrames(static_cast<std::size_t>(frames));
    }
}

void OfflineDevice::renderFrames(std::size_t frames) {
    if (!callback_) return;
    while (frames > 0) {
        const std::size_t n = std::min(frames, std::size_t(bufferFrames_));
        callback_->render(buffer_.data(), n);
        frames -= n;
        rendered_ += n;
    }
}

std::unique_ptr<AudioDevice> makeNullDevice(int sampleRate, int bufferFrames) {
    return std::make_unique<OfflineDevice>(sampleRate, bufferFrames, "null (no sound device)");
}

}  // namespace stagehand
