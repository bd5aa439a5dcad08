// Text entry through SDL2: SDL's text input, which on a desktop delivers typed text and an input
// method's composition as events, and on a phone also shows the on-screen keyboard. Main thread
// only.
#pragma once

#include "engine/platform/text_entry.h"

namespace stagehand::sdl2 {

class SdlTextEntry : public platform::TextEntryKeyboard {
  public:
    // Turns SDL's text input off (SDL turns it on by itself on a desktop), so that text comes
    // only while a field asks for it.
    SdlTextEntry();
    void start(const Rect& area) override;
    void stop() override;
};

}  // namespace stagehand::sdl2
