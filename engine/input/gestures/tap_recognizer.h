// A single tap: one finger goes down inside the boundary and lifts again soon, having barely
// moved. Reports once, when the finger lifts; focus() is where it lifted. It shares its touch
// rather than claiming it: a tap on a link in a text and the press of a button under the same
// finger both happen. Main thread only.
#pragma once

#include "engine/input/gestures/gesture_recognizer.h"

namespace stagehand {

class TapRecognizer : public GestureRecognizer {
  public:
    static constexpr float kDefaultMaxSeconds = 0.5f;
    static constexpr float kDefaultMaxMovementCentimetres = 0.5f;

    TapRecognizer() { setClaimsTouches(false); }

    float maxSeconds = kDefaultMaxSeconds;
    float maxMovementCentimetres = kDefaultMaxMovementCentimetres;

  protected:
    void track(const GestureFrame& frame, std::span<const Touch> followed) override;
    void clear() override { elapsed_ = 0; }

  private:
    float elapsed_ = 0;
};

}  // namespace stagehand
