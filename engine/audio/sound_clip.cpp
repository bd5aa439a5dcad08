// Clips of sound; see sound_clip.h. Main thread.
#include "engine/audio/sound_clip.h"

#include <algorithm>

namespace stagehand {

// Holds a clip's samples and hands them out two ways: one bounds-checked sample at a time, or as a
// raw view for the audio thread. A whole clip works out its length from its samples, leaving an
// incomplete last frame uncounted; a streamed one is told its length, because its samples cover
// only the head.
SoundClip::SoundClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(interleaved)),
      channels_(std::max(channels, 1)),
      sampleRate_(sampleRate),
      frames_(samples_.size() / std::size_t(channels_)) {}

SoundClip::SoundClip(std::string name, std::shared_ptr<const EncodedSound> encoded,
                     std::vector<float> head, std::size_t frames, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(head)),
      channels_(std::max(channels, 1)),
      sampleRate_(sampleRate),
      frames_(frames),
      encoded_(std::move(encoded)) {}

std::shared_ptr<SoundClip> SoundClip::createEmpty(std::string name, std::size_t frames,
                                                  int channels, int sampleRate) {
    const std::size_t c = std::size_t(std::max(channels, 1));
    return std::make_shared<SoundClip>(std::move(name), std::vector<float>(frames * c, 0.0f),
                                       int(c), sampleRate);
}

float SoundClip::sample(std::size_t frame, int channel) const {
    const std::size_t at = frame * std::size_t(channels_) + std::size_t(channel);
    // The last test is for streamed clips, where frames_ counts the whole sound but samples_ ends
    // with the head: with 2 channels and a head of 48000 frames, frame 48000 gives index 96000 and
    // reads as 0.
    if (frame >= frames_ || channel < 0 || channel >= channels_ || at >= samples_.size())
        return 0.0f;
    return samples_[at];
}

realtime::ClipData SoundClip::data() {
    if (streamed()) return {nullptr, nullptr, frames_, channels_, sampleRate_};
    return {samples_.data(), nullptr, frames_, channels_, sampleRate_};
}

}  // namespace stagehand
