// An output device as the audio system sees it. A device either runs its own audio thread, which
// calls the render callback whenever it needs samples, or is driven by the frame loop, rendering in
// advance() exactly the samples that a frame's duration covers. Opened, started, stopped and
// destroyed on the main thread; backends implement it (SDL2 playback, offline, null).
#pragma once

#include <cstddef>
#include <string>

namespace stagehand {

class AudioRenderCallback {
  public:
    virtual ~AudioRenderCallback() = default;
    // Fills frames of interleaved stereo floats. Called on the device's audio thread (or, for a
    // frame-driven device, on the main thread inside advance()).
    virtual void render(float* interleavedStereo, std::size_t frames) noexcept = 0;
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Chooses the device, rate and buffer size. False (with a log line) when there is no device.
    virtual bool open() = 0;
    // What was opened, for the log: "SDL2 pulseaudio: Built-in Audio", "offline".
    virtual std::string description() const = 0;
    virtual int sampleRate() const = 0;
    virtual int bufferFrames() const = 0;

    // Starts calling the callback; it must outlive stop().
    virtual void start(AudioRenderCallback& callback) = 0;
    // After this returns, the callback is never called again (the audio thread has been joined).
    virtual void stop() = 0;

    // Whether a started device went away (unplugged, its driver failed). Main thread, once a
    // frame; the audio system then stops it and carries on with its fallback device.
    virtual bool lost() const { return false; }

    // Frame-driven devices render here; devices with their own thread ignore it.
    virtual bool frameDriven() const { return false; }
    virtual void advance(double /*seconds*/) {}
};

}  // namespace stagehand
