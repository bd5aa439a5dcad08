// A clip of sound: interleaved float samples with a channel count and a sample rate. Loaded clips
// never change; a capture clip is written by the audio thread while its capture runs. A streamed
// clip keeps its file compressed in memory and only its first frames (its head) decoded; each
// source playing it decodes the rest while it plays (StreamDecoder). Clips are shared
// (std::shared_ptr) by whoever plays them; the audio system keeps a clip alive until the audio
// thread has let go of it. Created on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/encoded_sound.h"
#include "engine/audio/realtime/clip_data.h"

namespace stagehand {

class SoundClip {
  public:
    SoundClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate);
    // A streamed clip of `frames` frames: its file and the first frames decoded.
    SoundClip(std::string name, std::shared_ptr<const EncodedSound> encoded,
              std::vector<float> head, std::size_t frames, int channels, int sampleRate);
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
    bool streamed() const { return encoded_ != nullptr; }
    const std::shared_ptr<const EncodedSound>& encoded() const { return encoded_; }
    // Interleaved samples (of a streamed clip: its head only). While a capture writes into the
    // clip, read only frames behind the capture position the microphone publishes (its release
    // store follows the writes) and less than a clip's length behind it; the frames ahead are being
    // written.
    std::span<const float> samples() const { return samples_; }
    // One sample; 0 outside the clip (and past a streamed clip's head).
    float sample(std::size_t frame, int channel) const;

    // The view the audio thread plays from (and a capture writes into). A streamed clip's view
    // has no samples: the source that plays it adds its stream.
    realtime::ClipData data();

  private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    std::size_t frames_;
    std::shared_ptr<const EncodedSound> encoded_;
};

}  // namespace stagehand
