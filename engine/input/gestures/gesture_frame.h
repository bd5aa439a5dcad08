// What a gesture recogniser sees of one frame: the touches, the frame's duration, the display's
// density and who owns which touch. Plain data, built by the UI's pointer router (or by a test) on
// the main thread.
#pragma once

#include <span>

#include "engine/input/touch.h"
#include "engine/input/touch_claims.h"

namespace stagehand {

struct GestureFrame {
    std::span<const Touch> touches;
    float frameSeconds = 0;
    float pixelsPerCentimetre = 96.0f / 2.54f;
    // The claim table; none: every touch is free and claims are not kept.
    TouchClaims* claims = nullptr;
};

}  // namespace stagehand
