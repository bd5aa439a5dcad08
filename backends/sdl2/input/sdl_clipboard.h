// The system's clipboard through SDL2 (its video subsystem holds it). Main thread only.
#pragma once

#include "engine/platform/clipboard.h"

namespace stagehand::sdl2 {

class SdlClipboard : public platform::Clipboard {
  public:
    bool copyText(const std::string& text) override;
};

}  // namespace stagehand::sdl2
