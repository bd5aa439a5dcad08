// The meter's microphone: captures the default microphone at the meter's rate into a looping
// 10 s clip and hands over, each frame, the samples captured since the last frame, read straight
// from the clip behind the published capture position (the audio thread writes only ahead of
// it). Main thread only; it owns its capture and ends it when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace stagehand {

class AudioSystem;
class SoundClip;

// Copies the samples of a looping mono clip of `frames` from position `from` up to `to`
// (exclusive, wrapping past the end) onto the end of out; returns how many.
std::size_t copyCapturedSamples(std::span<const float> clip, std::int64_t from, std::int64_t to,
                                std::vector<float>& out);

class MeterMicrophone {
  public:
    static constexpr int kSampleRate = 48000;  // a rate the measuring core weights
    static constexpr int kClipSeconds = 10;
    // A frame longer than this (the app was stopped) skips what was captured meanwhile: the clip
    // may have been overwritten.
    static constexpr float kLongestFrameSeconds = 5;

    MeterMicrophone() = default;
    ~MeterMicrophone();
    MeterMicrophone(const MeterMicrophone&) = delete;
    MeterMicrophone& operator=(const MeterMicrophone&) = delete;

    // Starts the capture; false (logged by the audio system) without a microphone.
    bool start(AudioSystem& audio);
    // Ends the capture (also at destruction, while the audio system is there).
    void stop();
    bool started() const { return clip_ != nullptr; }
    // Whether the capture still runs (false once its device went away).
    bool recording() const;

    // The samples captured since the last call, valid until the next one.
    std::span<const float> takeNew(float frameSeconds);

  private:
    AudioSystem* audio_ = nullptr;
    std::string device_;
    std::shared_ptr<SoundClip> clip_;
    std::int64_t read_ = 0;
    std::vector<float> samples_;
};

}  // namespace stagehand
