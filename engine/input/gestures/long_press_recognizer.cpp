// Long-press recognition. Main thread only.
#include "engine/input/gestures/long_press_recognizer.h"

namespace stagehand {

void LongPressRecognizer::track(const GestureFrame& frame, std::span<const Touch> followed) {
    const GestureState s = state();
    if (followed.empty() || s == GestureState::Active || s == GestureState::Failed) return;
    bool anyDown = false;
    for (const Touch& t : followed) {
        if (t.phase == TouchPhase::Cancelled || movedFarther(t, maxMovementCentimetres, frame)) {
            setState(GestureState::Failed);
            return;
        }
        anyDown = anyDown || t.isDown();
    }
    if (!anyDown) return;  // all lifted before the time: nothing
    if (s == GestureState::Waiting) {
        elapsed_ = 0;
        setState(GestureState::Possible);
    } else {
        elapsed_ += frame.frameSeconds;
    }
    // A small allowance, so that 30 frames of 1/60 s count as half a second.
    if (elapsed_ + 1e-5f >= holdSeconds) {
        setFocus(followed.front().position);
        setState(GestureState::Active);
        report();
    }
}

}  // namespace stagehand
