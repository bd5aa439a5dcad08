// One-finger rotation recognition. Main thread only.
#include "engine/input/gestures/rotation_recognizer.h"

#include <cmath>

namespace stagehand {

// Turns one finger's path around a centre into signed clockwise steps. The first arm from centre
// to finger only sets the reference, and track measures each later arm against the stored one.
// clockwiseDegrees subtracts the two atan2 angles and folds the result at the half turn, so going
// from 170 to -170 degrees gives -20, not 340.
float clockwiseDegrees(Vec2 from, Vec2 to) {
    float d = (std::atan2(from.y, from.x) - std::atan2(to.y, to.x)) * kRadToDeg;
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

void RotationRecognizer::track(const GestureFrame&, std::span<const Touch> followed) {
    const GestureState s = state();
    if (followed.empty() || s == GestureState::Ended || s == GestureState::Failed) return;
    if (followed.size() > 1 || !followed.front().isDown()) {
        // A finger that never turned leaves a failed gesture, not an ended one.
        setState(s == GestureState::Active ? GestureState::Ended : GestureState::Failed);
        return;
    }
    const Touch& t = followed.front();
    setFocus(t.position);
    const Vec2 arm = t.position - center_;
    if (arm == Vec2{}) return;  // on the centre the direction is undefined
    if (s == GestureState::Waiting) {
        previousArm_ = arm;
        setState(GestureState::Possible);
        return;
    }
    const float step = clockwiseDegrees(previousArm_, arm);
    if (step == 0.0f) return;
    previousArm_ = arm;
    step_ = step;
    setState(GestureState::Active);
    report();
}

}  // namespace stagehand
