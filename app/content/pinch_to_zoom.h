// Two-finger pinch zoom of the text under the object it sits on: each pinch report changes the
// zoom by the pinch's scale change times a sensitivity, within limits, and the zoom scales the
// font size of every label below the object. The labels keep their width, so the text wraps again
// at the new size and never needs sideways panning; the point of the text between the fingers
// stays where it was on screen. Labels that appear later (entries still filling) take the zoom
// too. Main thread only; the recogniser is shared with the gesture facility, which drops it when
// this component goes or all recognisers are removed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/input/gestures/pinch_recognizer.h"
#include "engine/ui/label.h"

namespace stagehand {

class PinchToZoom : public Component {
    STAGEHAND_COMPONENT(PinchToZoom)

  public:
    float minScale = 1;
    float maxScale = 2;
    float sensitivity = 0.5f;

    PinchToZoom() = default;
    // A copy makes its own recogniser when it starts and zooms nothing yet.
    PinchToZoom(const PinchToZoom& other)
        : Component(other),
          minScale(other.minScale),
          maxScale(other.maxScale),
          sensitivity(other.sensitivity) {}

    // Registers the pinch recogniser with the gesture facility.
    void onStart() override;
    // Gives labels that appeared since the last frame the zoom.
    void onAfterFrame() override;
    // Applies one pinch report's scale change to the zoom (and the labels' sizes).
    void zoomBy(float scaleChange);
    // The same, keeping the text under a screen point (pixels, lower-left origin) in place.
    void zoomBy(float scaleChange, Vec2 screenPoint);
    float zoom() const { return _zoom; }

  private:
    void applyToLabels();

    std::shared_ptr<PinchRecognizer> _pinch;
    float _zoom = 1;
    // Each label zoomed so far, with its font size at zoom 1.
    std::vector<std::pair<Ref<Label>, float>> _baseSizes;
    std::vector<Label*> _labels;  // the labels below, collected again when needed
};

}  // namespace stagehand
