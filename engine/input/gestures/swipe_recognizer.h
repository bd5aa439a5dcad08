// A horizontal swipe: one finger that goes sideways at least minDistanceCentimetres from where it
// went down, within maxSeconds, and more sideways than up or down (the sideways distance at least
// twice the vertical one). Reports once, as soon as the distance is covered, with direction() -1
// for a swipe to the left and +1 to the right; the touch is the swipe's from then on, so the
// button it started on is not pressed. A second finger fails it. Main thread only.
#pragma once

#include "engine/input/gestures/gesture_recognizer.h"

namespace stagehand {

class SwipeRecognizer : public GestureRecognizer {
  public:
    static constexpr float kDefaultMinDistanceCentimetres = 1.0f;
    static constexpr float kDefaultMaxSeconds = 0.5f;

    float minDistanceCentimetres = kDefaultMinDistanceCentimetres;
    float maxSeconds = kDefaultMaxSeconds;

    int direction() const { return direction_; }

  protected:
    void track(const GestureFrame& frame, std::span<const Touch> followed) override;
    void clear() override {
        elapsed_ = 0;
        direction_ = 0;
    }

  private:
    float elapsed_ = 0;
    int direction_ = 0;
};

}  // namespace stagehand
