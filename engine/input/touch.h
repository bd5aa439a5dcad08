// One finger on the screen as the input service reports it for the current frame. Plain data.
#pragma once

#include "engine/core/math.h"

namespace stagehand {

// Began: went down this frame. Moved / Held: down, with or without movement since the last
// frame. Ended: lifted this frame (still counted this frame, gone the next). Cancelled: taken
// away by the system.
enum class TouchPhase { Began, Moved, Held, Ended, Cancelled };

// The touch id the mouse takes when it acts as a touch.
inline constexpr int kMouseTouchId = -1;

struct Touch {
    int id = 0;
    Vec2 position;       // pixels from the bottom-left corner
    Vec2 delta;          // movement since the previous frame
    Vec2 startPosition;  // where it went down
    float heldSeconds = 0;
    TouchPhase phase = TouchPhase::Began;

    bool isDown() const { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }
};

}  // namespace stagehand
