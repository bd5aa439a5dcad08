// A two-finger pinch. Recognised as soon as two followed fingers are down; from then on it
// reports whenever their distance changes, with scaleChange() = the change of the distance since
// the previous report divided by the distance when the pinch was recognised (fingers spreading
// from 100 to 150 pixels report 0.5 in all). Ends when either finger lifts. Main thread only.
#pragma once

#include "engine/input/gestures/gesture_recognizer.h"

namespace stagehand {

class PinchRecognizer : public GestureRecognizer {
  public:
    float scaleChange() const { return scaleChange_; }
    // The finger distance when the pinch was recognised, and at the last report.
    float startDistance() const { return startDistance_; }
    float distance() const { return distance_; }

  protected:
    void track(const GestureFrame& frame, std::span<const Touch> followed) override;
    void clear() override;

  private:
    float scaleChange_ = 0;
    float startDistance_ = 0;
    float distance_ = 0;
};

}  // namespace stagehand
