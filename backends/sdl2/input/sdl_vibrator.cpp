// Vibration through SDL2's haptic devices. Main thread only.
#include "backends/sdl2/input/sdl_vibrator.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace stagehand::sdl2 {

SdlVibrator::~SdlVibrator() {
    if (haptic_) SDL_HapticClose(haptic_);
}

bool SdlVibrator::open() {
    if (tried_) return haptic_ != nullptr;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log::info(std::string("No vibration (") + SDL_GetError() +
                  "); alarms show on the screen only");
        return false;
    }
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            haptic_ = h;
        else if (h)
            SDL_HapticClose(h);
    }
    if (!haptic_) log::info("No device here vibrates; alarms show on the screen only");
    return haptic_ != nullptr;
}

bool SdlVibrator::vibrate(float seconds) {
    if (!open()) return false;
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000);
    return SDL_HapticRumblePlay(haptic_, 0.8f, ms) == 0;
}

}  // namespace stagehand::sdl2
