// The gap-free reading of the microphone that every measuring screen uses. It starts a capture of
// the default microphone into a looping clip and hands over, at each read, every sample captured
// since the last read: in order, each exactly once, at the capture's own rate, with whether any of
// them reached the overload level and how many were lost because the reader fell behind by more
// than the clip holds. It also says when the capture went away (the device was disconnected, or
// a later capture of the same device took over). The clip can be played through a sound source
// too, for a spectrum of what is captured.
//
//     CaptureReader reader;
//     reader.start(audio, 48000, 10);           // in onStart
//     const CaptureBlock block = reader.read(); // in onFrame: process block.samples
//     if (reader.state() == CaptureState::Lost) ...
//
// Main thread only; it owns its capture and ends it when it goes (unless another reader's capture
// of the device has replaced it).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace stagehand {

class AudioSystem;
class SoundClip;

enum class CaptureState {
    Off,      // not started, or no microphone could be opened
    Running,  // capturing
    Lost,     // was capturing; the device went away or another capture took it over
};

// What one read hands over.
struct CaptureBlock {
    std::span<const float> samples;  // oldest first; valid until the next read
    std::uint64_t first = 0;         // the stream index of samples[0] (samples since the start)
    std::uint64_t missed = 0;        // samples lost just before samples[0]
    bool overload = false;           // a sample's magnitude reached kOverloadLevel
};

class CaptureReader {
  public:
    // Of full scale: a sample this large is taken as the capture clipping.
    static constexpr float kOverloadLevel = 0.999f;

    CaptureReader() = default;
    ~CaptureReader();
    CaptureReader(const CaptureReader&) = delete;
    CaptureReader& operator=(const CaptureReader&) = delete;

    // Starts capturing the default microphone at sampleRate into a looping clip of clipSeconds
    // (ending any earlier capture of it). False, logged by the audio system, without a
    // microphone. A read must come at least once per clip length for no sample to be lost.
    bool start(AudioSystem& audio, int sampleRate, int clipSeconds);
    // Ends the capture (also at destruction, while the audio system is there).
    void stop();

    CaptureState state() const;
    int sampleRate() const { return sampleRate_; }
    // The clip the capture writes, for playing it through a sound source; null when off.
    const std::shared_ptr<SoundClip>& clip() const { return clip_; }
    // The device captured, by name ("" when off).
    const std::string& device() const { return device_; }

    // Every sample captured since the last read (nothing when not running).
    CaptureBlock read();
    // Samples handed over, and lost, since the start.
    std::uint64_t samplesRead() const { return next_ - missed_; }
    std::uint64_t samplesMissed() const { return missed_; }

    // Waits at most maxSeconds for the capture's first sample. True when it came; false at once
    // for a frame-driven output (its captures advance with the frames), with a log line when
    // the bound is reached.
    bool waitForFirstSample(float maxSeconds) const;

  private:
    bool ours() const;

    AudioSystem* audio_ = nullptr;
    std::string device_;
    std::shared_ptr<SoundClip> clip_;
    int sampleRate_ = 0;
    std::uint64_t next_ = 0;    // the stream index of the next sample to hand over
    std::uint64_t missed_ = 0;  // lost so far
    std::vector<float> samples_;
};

}  // namespace stagehand
