// The meter's microphone; see meter_microphone.h.
#include "scenes/meter/meter_microphone.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/log.h"

namespace stagehand {

std::size_t copyCapturedSamples(std::span<const float> clip, std::int64_t from, std::int64_t to,
                                std::vector<float>& out) {
    const auto frames = std::int64_t(clip.size());
    if (frames == 0 || from < 0 || to < 0 || from >= frames || to >= frames) return 0;
    const std::size_t before = out.size();
    if (to >= from) {
        out.insert(out.end(), clip.begin() + from, clip.begin() + to);
    } else {
        out.insert(out.end(), clip.begin() + from, clip.end());
        out.insert(out.end(), clip.begin(), clip.begin() + to);
    }
    return out.size() - before;
}

MeterMicrophone::~MeterMicrophone() {
    stop();
}

bool MeterMicrophone::start(AudioSystem& audio) {
    stop();
    audio_ = &audio;
    // The default device, by its name from now on: listing the devices each frame may be slow.
    const std::vector<std::string> devices = audio.microphone().devices();
    device_ = devices.empty() ? std::string() : devices.front();
    clip_ = audio.microphone().start(device_, true, kClipSeconds, kSampleRate);
    read_ = 0;
    samples_.reserve(std::size_t(kSampleRate));
    return clip_ != nullptr;
}

void MeterMicrophone::stop() {
    if (clip_ && audio_) audio_->microphone().end(device_);
    clip_.reset();
}

bool MeterMicrophone::recording() const {
    return clip_ && audio_ && audio_->microphone().isRecording(device_);
}

std::span<const float> MeterMicrophone::takeNew(float frameSeconds) {
    samples_.clear();
    if (!clip_ || !audio_) return {};
    const std::int64_t position = audio_->microphone().position(device_);
    if (frameSeconds > kLongestFrameSeconds) {
        log::info("The meter skips the microphone's samples of a " +
                  std::to_string(int(frameSeconds)) + " s pause");
        read_ = position;
        return {};
    }
    copyCapturedSamples(clip_->samples(), read_, position, samples_);
    read_ = position;
    return samples_;
}

}  // namespace stagehand
