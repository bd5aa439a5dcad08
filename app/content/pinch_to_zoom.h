// Two-finger pinch zoom of the object it sits on: each pinch report changes the object's
// horizontal and vertical scale by the pinch's scale change times a sensitivity, within limits
// (the horizontal scale decides them). Main thread only; the recogniser is shared with the
// gesture facility, which drops it when this component goes or all recognisers are removed.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/input/gestures/pinch_recognizer.h"

namespace stagehand {

class PinchToZoom : public Component {
    STAGEHAND_COMPONENT(PinchToZoom)

  public:
    float minScale = 1;
    float maxScale = 2;
    float sensitivity = 0.5f;

    PinchToZoom() = default;
    // A copy makes its own recogniser when it starts.
    PinchToZoom(const PinchToZoom& other)
        : Component(other),
          minScale(other.minScale),
          maxScale(other.maxScale),
          sensitivity(other.sensitivity) {}

    // Registers the pinch recogniser with the gesture facility.
    void onStart() override;
    // Applies one pinch report's scale change to the object's scale.
    void zoomBy(float scaleChange);

  private:
    std::shared_ptr<PinchRecognizer> _pinch;
};

}  // namespace stagehand
