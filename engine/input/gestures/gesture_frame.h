// What a gesture recogniser sees of one frame: the touches, the frame's duration and the display's
// density. Plain data, built by the gesture facility (or by a test) on the main thread.
#pragma once

#include <span>

#include "engine/input/touch.h"

namespace stagehand {

struct GestureFrame {
    std::span<const Touch> touches;
    float frameSeconds = 0;
    float pixelsPerCentimetre = 96.0f / 2.54f;
};

}  // namespace stagehand
