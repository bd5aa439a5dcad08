// Pinch zoom within limits. Main thread only.
#include "app/content/pinch_to_zoom.h"

#include "engine/core/scene_object.h"
#include "engine/input/gestures/gesture_facility.h"

namespace stagehand {

void PinchToZoom::onStart() {
    _pinch = std::make_shared<PinchRecognizer>();
    _pinch->addHandler([self = Ref<PinchToZoom>(this)](GestureRecognizer& r) {
        if (PinchToZoom* zoom = self.get())
            zoom->zoomBy(static_cast<PinchRecognizer&>(r).scaleChange());
    });
    GestureFacility::obtain(world()).add(_pinch, this);
}

void PinchToZoom::zoomBy(float scaleChange) {
    const float d = scaleChange * sensitivity;
    Vec3 scale = object().localScale();
    float x = scale.x + d;
    float y = scale.y + d;
    if (x < minScale) x = y = minScale;
    if (x > maxScale) x = y = maxScale;
    object().setLocalScale({x, y, scale.z});
}

}  // namespace stagehand
