// One finger turning around a centre point (screen pixels from the bottom-left corner). Reports
// every frame in which the direction from the centre to the finger changed, with stepDegrees() =
// the clockwise change since the previous report, within -180..180. A second finger, or the
// finger lifting, ends it. Main thread only.
#pragma once

#include "engine/input/gestures/gesture_recognizer.h"

namespace stagehand {

class RotationRecognizer : public GestureRecognizer {
  public:
    void setCenter(Vec2 center) { center_ = center; }
    Vec2 center() const { return center_; }
    float stepDegrees() const { return step_; }

  protected:
    void track(const GestureFrame& frame, std::span<const Touch> followed) override;
    void clear() override { step_ = 0; }

  private:
    Vec2 center_;
    float step_ = 0;
    Vec2 previousArm_;  // from the centre to the finger at the last report
};

// Clockwise turn from one direction to another, in degrees, within -180..180 (y up).
float clockwiseDegrees(Vec2 from, Vec2 to);

}  // namespace stagehand
