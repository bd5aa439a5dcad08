// SDL2 capture; see sdl_capture.h.
#include "backends/sdl2/audio/sdl_capture.h"

#include <SDL.h>

#include <atomic>
#include <memory>

#include "backends/sdl2/audio/sdl_device_watch.h"
#include "engine/audio/realtime/spsc_queue.h"
#include "engine/core/log.h"

namespace stagehand::sdl2 {

namespace {

// Carries microphone samples from SDL's capture thread to the audio thread through one queue.
// Capture::open builds the stream, so the queue exists before the device does, then opens the
// device and unpauses it; from then on arrived() pushes and read() pops. The device watch exists
// only while the device is open and answers disconnected().
class CaptureStream final : public realtime::CaptureInput {
  public:
    // Two seconds of samples between SDL's thread and the audio thread.
    explicit CaptureStream(int sampleRate) : queue_(std::size_t(sampleRate) * 2) {}
    ~CaptureStream() override {
        // The watch refers to the device by its id, so it goes first. The close must finish before
        // the members are destroyed, because arrived() pushes into queue_. After a failed open
        // both steps do nothing.
        watch_.reset();
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    bool open(const std::string& device, int sampleRate) {
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &CaptureStream::arrived;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The final 0 allows SDL no change of format, so it converts and arrived() gets mono
        // floats at the asked rate whatever the hardware delivers.
        device_ =
            SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have, 0);
        if (device_ == 0) {
            log::warning("Cannot open microphone '" + (device.empty() ? "default" : device) +
                         "': " + SDL_GetError());
            return false;
        }
        watch_ = std::make_unique<DeviceWatch>(device_, true);
        // SDL opens devices paused; samples start to arrive only after this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    std::size_t read(float* out, std::size_t, std::size_t capacity) noexcept override {
        return queue_.pop(out, capacity);
    }
    bool disconnected() const override { return watch_ && watch_->removed(); }

  private:
    // SDL's capture thread. When the audio thread falls behind, the newest samples are dropped.
    static void SDLCALL arrived(void* self, Uint8* stream, int bytes) {
        auto* s = static_cast<CaptureStream*>(self);
        // One channel makes a sample one float: 2048 bytes are 512 samples.
        const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
        s->queue_.push(reinterpret_cast<const float*>(stream), count);
    }

    realtime::SpscQueue<float> queue_;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<DeviceWatch> watch_;
};

}  // namespace

std::vector<std::string> Capture::deviceNames() {
    std::vector<std::string> names;
    if (!subsystem_.ok()) return names;
    // SDL returns -1 when it cannot list the devices; the loop then does not run and the list
    // stays empty.
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

std::unique_ptr<realtime::CaptureInput> Capture::open(const std::string& device, int sampleRate) {
    if (!subsystem_.ok()) {
        log::warning("No microphone: SDL audio is not available");
        return nullptr;
    }
    auto stream = std::make_unique<CaptureStream>(sampleRate);
    if (!stream->open(device, sampleRate)) return nullptr;
    return stream;
}

}  // namespace stagehand::sdl2
