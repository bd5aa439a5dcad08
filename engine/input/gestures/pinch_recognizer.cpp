// Pinch recognition. Main thread only.
#include "engine/input/gestures/pinch_recognizer.h"

#include <algorithm>

namespace stagehand {

namespace {
// Fingers closer than this are taken as this far apart, so the scale change stays finite.
constexpr float kSmallestDistance = 1.0f;
}  // namespace

void PinchRecognizer::clear() {
    scaleChange_ = startDistance_ = distance_ = 0;
}

void PinchRecognizer::track(const GestureFrame&, std::span<const Touch> followed) {
    const GestureState s = state();
    if (s == GestureState::Ended || s == GestureState::Failed) return;
    if (followed.size() < 2) {
        if (s == GestureState::Active)
            setState(GestureState::Ended);
        else if (!followed.empty())
            setState(GestureState::Possible);
        return;
    }
    // The two earliest followed fingers drive the pinch; a third does not change the distance or
    // the focus.
    const Touch& a = followed[0];
    const Touch& b = followed[1];
    const float d = distanceBetween(a.position, b.position);
    setFocus((a.position + b.position) * 0.5f);
    if (s != GestureState::Active) {
        // The first frame with two fingers only sets the reference distance and claims the
        // touches; there is no change to report yet.
        startDistance_ = distance_ = d;
        scaleChange_ = 0;
        setState(GestureState::Active);
        return;
    }
    if (!a.isDown() || !b.isDown()) {
        setState(GestureState::Ended);
        return;
    }
    if (d == distance_) return;
    // Dividing by the starting distance rather than the previous one makes the steps add up: 100
    // to 120 to 150 pixels reports 0.2, then 0.3.
    scaleChange_ = (d - distance_) / std::max(startDistance_, kSmallestDistance);
    distance_ = d;
    report();
}

}  // namespace stagehand
