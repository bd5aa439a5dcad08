// Horizontal swipe recognition. Main thread only.
#include "engine/input/gestures/swipe_recognizer.h"

#include <cmath>

namespace stagehand {

// Recognises a swipe by testing one finger's offset from its starting point on each frame. Success
// passes through Active, one report and Ended within a single call, while a miss goes to Failed;
// either way track then does nothing until the base class sees the touch gone.
void SwipeRecognizer::track(const GestureFrame& frame, std::span<const Touch> followed) {
    const GestureState s = state();
    if (followed.empty() || s == GestureState::Ended || s == GestureState::Failed) return;
    if (followed.size() > 1 || followed.front().phase == TouchPhase::Cancelled) {
        setState(GestureState::Failed);
        return;
    }
    const Touch& t = followed.front();
    if (s == GestureState::Waiting) {
        elapsed_ = 0;
        setState(GestureState::Possible);
    } else {
        elapsed_ += frame.frameSeconds;
    }
    const Vec2 moved = t.position - t.startPosition;
    const float needed = minDistanceCentimetres * frame.pixelsPerCentimetre;
    // With 40 pixels needed, 40 across and 20 up passes; 40 across and 21 up does not, and the
    // check below then fails it.
    if (std::abs(moved.x) >= needed && std::abs(moved.x) >= 2 * std::abs(moved.y)) {
        direction_ = moved.x < 0 ? -1 : 1;
        setFocus(t.position);
        setState(GestureState::Active);
        report();
        setState(GestureState::Ended);
        return;
    }
    // Too slow, lifted short of the distance, or gone off sideways: no swipe this time.
    if (elapsed_ > maxSeconds || !t.isDown() || std::abs(moved.y) * 2 > needed)
        setState(GestureState::Failed);
}

}  // namespace stagehand
