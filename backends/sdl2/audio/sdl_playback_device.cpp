// SDL2 playback; see sdl_playback_device.h. fill() runs on SDL's audio thread; the rest on the
// main thread.
#include "backends/sdl2/audio/sdl_playback_device.h"

#include <cstring>

#include "engine/core/log.h"

namespace stagehand::sdl2 {

// Plays what a render callback produces, on SDL's own audio thread. open() makes a paused device
// and replaces the asked rate and buffer size with the ones obtained, so both should be read after
// it; start() stores the callback and unpauses, and fill() then passes each buffer on. A device_
// of 0 means closed, and start() and stop() then do nothing.
PlaybackDevice::PlaybackDevice(int sampleRate, int bufferFrames)
    : sampleRate_(sampleRate), bufferFrames_(bufferFrames) {}

PlaybackDevice::~PlaybackDevice() {
    stop();
}

bool PlaybackDevice::open() {
    if (device_ != 0) return true;
    if (!subsystem_.ok()) return false;
    SDL_AudioSpec want{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames_);
    want.callback = &PlaybackDevice::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate and the buffer size may differ from the request. Format and channel count stay
    // as asked, which lets fill() treat the buffer as stereo floats.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (device_ == 0) {
        description_ = std::string("SDL2 ") + (driver ? driver : "(no driver)");
        log::warning("Cannot open sound output: " + std::string(SDL_GetError()));
        return false;
    }
    watch_ = std::make_unique<DeviceWatch>(device_, false);
    sampleRate_ = have.freq;
    bufferFrames_ = have.samples;
    std::string name = "default output";
    char* defaultName = nullptr;
    SDL_AudioSpec defaultFormat{};
    // SDL allocates the name, so it is freed once copied. If the query fails, the description
    // keeps the general name and open() still succeeds.
    if (SDL_GetDefaultAudioInfo(&defaultName, &defaultFormat, 0) == 0 && defaultName) {
        name = defaultName;
        SDL_free(defaultName);
    }
    description_ = std::string("SDL2 ") + (driver ? driver : "?") + ": " + name;
    return true;
}

// Only the callback's address is kept, so the callback must live until stop() returns. Unpausing
// comes last, so that the first fill() already finds it.
void PlaybackDevice::start(AudioRenderCallback& callback) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);  // the thread is paused; this only orders the write
    callback_ = &callback;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void PlaybackDevice::stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // joins SDL's audio thread
    watch_.reset();
    device_ = 0;
    // Cleared only after the close has joined the audio thread; earlier, fill() could find it null
    // between its check and its call.
    callback_ = nullptr;
}

void SDLCALL PlaybackDevice::fill(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<PlaybackDevice*>(self);
    // A frame is two floats, 8 bytes: 4096 bytes are 512 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    if (!device->callback_) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    // SDL hands over a byte buffer aligned for the format it was asked for.
    device->callback_->render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace stagehand::sdl2
