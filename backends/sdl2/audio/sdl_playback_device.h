// Sound out of the speakers through SDL2: SDL's audio thread calls the render callback for
// interleaved stereo floats (SDL converts to what the hardware takes). Opened, started, stopped
// and destroyed on the main thread; stop() closes the device, which joins SDL's audio thread.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "backends/sdl2/audio/sdl_audio_subsystem.h"
#include "backends/sdl2/audio/sdl_device_watch.h"
#include "engine/audio/audio_device.h"

namespace stagehand::sdl2 {

class PlaybackDevice final : public AudioDevice {
  public:
    // The rate and buffer size asked for; SDL may choose others, which are then used.
    PlaybackDevice(int sampleRate, int bufferFrames);
    ~PlaybackDevice() override;

    bool open() override;
    std::string description() const override { return description_; }
    int sampleRate() const override { return sampleRate_; }
    int bufferFrames() const override { return bufferFrames_; }
    void start(AudioRenderCallback& callback) override;
    void stop() override;
    bool lost() const override { return watch_ && watch_->removed(); }
    SDL_AudioDeviceID id() const { return device_; }

  private:
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);

    AudioSubsystem subsystem_;
    int sampleRate_;
    int bufferFrames_;
    std::string description_ = "SDL2 (not open)";
    SDL_AudioDeviceID device_ = 0;
    AudioRenderCallback* callback_ = nullptr;
    std::unique_ptr<DeviceWatch> watch_;  // while open
};

}  // namespace stagehand::sdl2
