// The size a desktop window opens at: the size asked, unless the display's usable area (without
// task bars and docks) is smaller, in which case it shrinks, keeping its aspect, to the largest
// size that fits. Pure: no display is consulted.
#pragma once

#include "engine/render/render_backend.h"

namespace stagehand {

// A usable area with no width or height (unknown) leaves the size as asked.
PixelSize fitWindowToDisplay(PixelSize asked, PixelSize usable);

}  // namespace stagehand
