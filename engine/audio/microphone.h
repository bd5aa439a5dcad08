// Microphone capture into a looping (or one-shot) mono clip: list the capture devices, start a
// device (empty name: the default) into a new clip of a given length and rate, read the capture
// position in samples, end the capture. The audio thread writes the clip; the clip's samples are
// what a sound source playing it hears. Main thread only; owned by the AudioSystem, which owns the
// capture backend it uses. One capture per device at a time: starting a device again ends its
// previous capture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace stagehand {

class AudioContext;
class CaptureBackend;

class Microphone {
  public:
    Microphone(AudioContext& context, CaptureBackend* backend);
    ~Microphone();
    Microphone(const Microphone&) = delete;
    Microphone& operator=(const Microphone&) = delete;

    std::vector<std::string> devices() const;
    // A new clip of lengthSeconds at sampleRate (1 .. 3600 s, 8000 .. 192000 Hz) that fills as
    // the device is heard. Null, with a log line, when the device cannot be opened or the sizes
    // are out of range.
    std::shared_ptr<SoundClip> start(std::string_view device, bool loop, int lengthSeconds,
                                     int sampleRate);
    void end(std::string_view device);
    bool isRecording(std::string_view device) const;
    // The next sample of the clip to be written; 0 when not recording.
    std::int64_t position(std::string_view device) const;
    // The clip the device's capture writes; null when it has none.
    std::shared_ptr<SoundClip> clip(std::string_view device) const;
    // Samples the device's capture has written since it started; 0 without a capture.
    std::uint64_t captured(std::string_view device) const;
    // Copies the captured samples [first, first + out.size()) into out, oldest first; those the
    // clip does not hold (not captured yet, or looped over) read 0. Returns how many read 0 that
    // way (all of them without a capture).
    std::size_t copyCaptured(std::string_view device, std::uint64_t first,
                             std::span<float> out) const;
    // Ends every capture (shutdown).
    void endAll();
    // Ends the captures whose device went away (the audio system calls it once a frame); each is
    // logged once, and its clip keeps what was captured.
    void checkDevices();
    // For the user, after a microphone went away: empty when all is well; cleared by the next
    // start of a capture.
    const std::string& notice() const { return notice_; }

  private:
    struct Capture;
    using Captures = std::map<std::string, std::shared_ptr<Capture>, std::less<>>;
    std::string resolve(std::string_view device) const;
    Captures::const_iterator find(std::string_view device) const;
    void release(const std::shared_ptr<Capture>& capture);

    AudioContext& context_;
    CaptureBackend* backend_;
    Captures captures_;
    std::string notice_;
};

}  // namespace stagehand
