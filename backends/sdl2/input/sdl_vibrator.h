// Vibration through SDL2's haptic devices: on a phone its vibrator, on a desktop a rumbling
// controller when one is attached. Without a device that rumbles it logs so once and does
// nothing. Main thread only; owns the haptic device it opened.
#pragma once

#include "engine/platform/vibration.h"

struct _SDL_Haptic;

namespace stagehand::sdl2 {

class SdlVibrator : public platform::Vibrator {
  public:
    SdlVibrator() = default;
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    bool vibrate(float seconds) override;

  private:
    // Opens the first device that rumbles, once; false when there is none.
    bool open();

    _SDL_Haptic* haptic_ = nullptr;
    bool tried_ = false;
};

}  // namespace stagehand::sdl2
