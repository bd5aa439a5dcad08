// SDL audio subsystem holder; see sdl_audio_subsystem.h. Main thread.
#include "backends/sdl2/audio/sdl_audio_subsystem.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace stagehand::sdl2 {

AudioSubsystem::AudioSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (!ok_) log::warning(std::string("SDL audio is not available: ") + SDL_GetError());
}

AudioSubsystem::~AudioSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace stagehand::sdl2
