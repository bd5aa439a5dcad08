// Notices that an opened SDL audio device went away (unplugged, or its driver failed): SDL's
// device-removed event for that device, or SDL reporting it stopped. The event may arrive on any
// thread (SDL posts it from its audio thread); removed() is read on the main thread once a frame.
// Created and destroyed on the main thread, after the device is opened and before it is closed.
#pragma once

#include <SDL.h>

#include <atomic>

namespace stagehand::sdl2 {

class DeviceWatch {
  public:
    DeviceWatch(SDL_AudioDeviceID device, bool capture);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    bool removed() const;

  private:
    static int SDLCALL onEvent(void* self, SDL_Event* event);

    SDL_AudioDeviceID device_;
    bool capture_;
    std::atomic<bool> removed_{false};
};

}  // namespace stagehand::sdl2
