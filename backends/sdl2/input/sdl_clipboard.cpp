// The clipboard through SDL2; see sdl_clipboard.h. Main thread.
#include "backends/sdl2/input/sdl_clipboard.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace stagehand::sdl2 {

bool SdlClipboard::copyText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        log::warning(std::string("The clipboard refused the text (") + SDL_GetError() +
                     "); nothing was copied");
        return false;
    }
    return true;
}

}  // namespace stagehand::sdl2
