// Single-tap recognition. Main thread only.
#include "engine/input/gestures/tap_recognizer.h"

namespace stagehand {

// Recognises a tap by timing one finger from the frame it goes down to the frame it lifts. The
// time and movement limits are checked before the lift, so a finger that lifts too late fails
// instead of reporting.
void TapRecognizer::track(const GestureFrame& frame, std::span<const Touch> followed) {
    if (followed.empty() || state() == GestureState::Failed) return;
    if (followed.size() > 1) {
        setState(GestureState::Failed);
        return;
    }
    const Touch& t = followed.front();
    if (t.phase == TouchPhase::Began) {
        elapsed_ = 0;
        setState(GestureState::Possible);
    } else {
        elapsed_ += frame.frameSeconds;
    }
    if (t.phase == TouchPhase::Cancelled || elapsed_ > maxSeconds ||
        movedFarther(t, maxMovementCentimetres, frame)) {
        setState(GestureState::Failed);
        return;
    }
    if (t.phase == TouchPhase::Ended) {
        setFocus(t.position);
        // Skips Active, the only state in which setState claims touches.
        setState(GestureState::Ended);
        report();
    }
}

}  // namespace stagehand
