// The gap-free microphone reader; see capture_reader.h.
#include "app/capture/capture_reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/log.h"

namespace stagehand {

CaptureReader::~CaptureReader() {
    stop();
}

bool CaptureReader::start(AudioSystem& audio, int sampleRate, int clipSeconds) {
    stop();
    audio_ = &audio;
    // The default device, by its name from now on: listing the devices each frame may be slow.
    const std::vector<std::string> devices = audio.microphone().devices();
    device_ = devices.empty() ? std::string() : devices.front();
    clip_ = audio.microphone().start(device_, true, clipSeconds, sampleRate);
    sampleRate_ = clip_ ? sampleRate : 0;
    next_ = 0;
    missed_ = 0;
    samples_.reserve(std::size_t(std::max(sampleRate, 0)));
    if (!clip_) device_.clear();
    return clip_ != nullptr;
}

void CaptureReader::stop() {
    if (ours()) audio_->microphone().end(device_);
    clip_.reset();
    device_.clear();
    sampleRate_ = 0;
}

bool CaptureReader::ours() const {
    return clip_ && audio_ && audio_->microphone().clip(device_) == clip_;
}

CaptureState CaptureReader::state() const {
    if (!clip_) return CaptureState::Off;
    return ours() && audio_->microphone().isRecording(device_) ? CaptureState::Running
                                                               : CaptureState::Lost;
}

CaptureBlock CaptureReader::read() {
    samples_.clear();
    if (!ours()) return {{}, next_, 0, false};
    const Microphone& mic = audio_->microphone();
    const std::uint64_t end = mic.captured(device_);
    const std::uint64_t held = clip_->frames();
    // What the clip has looped over since the last read is gone.
    const std::uint64_t from = std::max(next_, end > held ? end - held : 0);
    std::uint64_t missed = from - next_;
    samples_.resize(std::size_t(end - from));
    // Samples the capture overwrote while they were copied come first and read 0: drop them.
    const std::size_t overwritten = mic.copyCaptured(device_, from, samples_);
    samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(overwritten));
    missed += overwritten;
    CaptureBlock block;
    block.first = from + overwritten;
    block.missed = missed;
    block.samples = samples_;
    block.overload = std::any_of(samples_.begin(), samples_.end(),
                                 [](float x) { return std::fabs(x) >= kOverloadLevel; });
    if (missed > 0)
        log::info("The microphone reader fell behind: " + std::to_string(missed) +
                  " samples were lost");
    missed_ += missed;
    next_ = end;
    return block;
}

bool CaptureReader::waitForFirstSample(float maxSeconds) const {
    if (!ours()) return false;
    Microphone& mic = audio_->microphone();
    if (mic.captured(device_) > 0) return true;
    if (audio_->device().frameDriven()) return false;  // it fills as the frames render
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<float>(maxSeconds);
    while (mic.captured(device_) == 0) {
        if (Clock::now() >= deadline) {
            log::warning("Microphone '" + device_ + "' delivered nothing within " +
                         std::to_string(int(maxSeconds * 1000)) +
                         " ms; going on without waiting for it");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace stagehand
