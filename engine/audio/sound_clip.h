// A clip of sound: interleaved float samples with a channel count and a sample rate. Loaded clips
// never change; a capture clip is written by the audio thread while its capture runs. Clips are
// shared (std::shared_ptr) by whoever plays them; the audio system keeps a clip alive until the
// audio thread has let go of it. Created on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/realtime/clip_data.h"

namespace stagehand {

class SoundClip {
  public:
    SoundClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate);
    // A silent clip to capture into.
    static std::shared_ptr<SoundClip> createEmpty(std::string name, std::size_t frames,
                                                  int channels, int sampleRate);
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return frames_; }
    double seconds() const { return sampleRate_ > 0 ? double(frames_) / sampleRate_ : 0.0; }
    // Interleaved samples. While a capture writes into the clip, read only frames behind the
    // capture position the microphone publishes (its release store follows the writes) and less
    // than a clip's length behind it; the frames ahead are being written.
    std::span<const float> samples() const { return samples_; }
    // One sample; 0 outside the clip.
    float sample(std::size_t frame, int channel) const;

    // The view the audio thread plays from (and a capture writes into).
    realtime::ClipData data();

  private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    std::size_t frames_;
};

}  // namespace stagehand
