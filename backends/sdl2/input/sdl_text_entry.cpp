// SDL's text input switched by the text fields. Main thread only.
#include "backends/sdl2/input/sdl_text_entry.h"

#include <SDL.h>

#include <cmath>

namespace stagehand::sdl2 {

SdlTextEntry::SdlTextEntry() {
    SDL_StopTextInput();
}

void SdlTextEntry::start(const Rect& area) {
    SDL_Rect r{static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
               static_cast<int>(std::lround(area.width)),
               static_cast<int>(std::lround(area.height))};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlTextEntry::stop() {
    SDL_StopTextInput();
}

}  // namespace stagehand::sdl2
