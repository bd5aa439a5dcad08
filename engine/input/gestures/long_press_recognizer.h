// A long press: fingers (any number) held down inside the boundary for holdSeconds without any
// of them moving more than maxMovementCentimetres from where it went down. Reports once, when the
// time is reached. Main thread only.
#pragma once

#include "engine/input/gestures/gesture_recognizer.h"

namespace stagehand {

class LongPressRecognizer : public GestureRecognizer {
  public:
    static constexpr float kDefaultHoldSeconds = 0.5f;
    static constexpr float kDefaultMaxMovementCentimetres = 1.0f;

    float holdSeconds = kDefaultHoldSeconds;
    float maxMovementCentimetres = kDefaultMaxMovementCentimetres;

  protected:
    void track(const GestureFrame& frame, std::span<const Touch> followed) override;
    void clear() override { elapsed_ = 0; }

  private:
    float elapsed_ = 0;
};

}  // namespace stagehand
