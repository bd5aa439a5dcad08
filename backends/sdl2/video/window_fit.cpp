// Fitting a window into the display's usable area.
#include "backends/sdl2/video/window_fit.h"

#include <algorithm>

namespace stagehand {

PixelSize fitWindowToDisplay(PixelSize asked, PixelSize usable) {
    if (asked.width <= 0 || asked.height <= 0 || usable.width <= 0 || usable.height <= 0)
        return asked;
    if (asked.width <= usable.width && asked.height <= usable.height) return asked;
    // The tighter side sets the scale; whole pixels, rounded down so the window stays inside.
    const long long w = asked.width, h = asked.height;
    if (usable.width * h <= usable.height * w)
        return {usable.width, std::max(1, int(h * usable.width / w))};
    return {std::max(1, int(w * usable.height / h)), usable.height};
}

}  // namespace stagehand
