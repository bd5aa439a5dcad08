// Device removal; see sdl_device_watch.h. onEvent runs on the thread that posts the event.
#include "backends/sdl2/audio/sdl_device_watch.h"

namespace stagehand::sdl2 {

DeviceWatch::DeviceWatch(SDL_AudioDeviceID device, bool capture)
    : device_(device), capture_(capture) {
    SDL_AddEventWatch(&DeviceWatch::onEvent, this);
}

DeviceWatch::~DeviceWatch() {
    SDL_DelEventWatch(&DeviceWatch::onEvent, this);
}

bool DeviceWatch::removed() const {
    // A device SDL has given up on reads as stopped even when its event was not delivered.
    return removed_.load(std::memory_order_acquire) ||
           SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

int SDLCALL DeviceWatch::onEvent(void* self, SDL_Event* event) {
    auto* watch = static_cast<DeviceWatch*>(self);
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.which == watch->device_ &&
        (event->adevice.iscapture != 0) == watch->capture_)
        watch->removed_.store(true, std::memory_order_release);
    return 1;
}

}  // namespace stagehand::sdl2
