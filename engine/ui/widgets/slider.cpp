// Slider values and pointer following. Main thread only.
#include "engine/ui/widgets/slider.h"

#include "engine/ui/widgets/action_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_geometry.h"

namespace stagehand {

// Accepts a minimum above the maximum, since std::clamp needs its bounds in order. NaN would pass
// through the clamp, so it becomes the lower bound.
float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

// Compares after clamping, so pushing further past an end doesn't run the actions again.
void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value_) return;
    setValueQuietly(v);
    runActions(actions_, value_);
}

void Slider::setValueQuietly(float v) {
    value_ = clampValue(v);
    showValue();
}

// Works for a reversed range as well: from 10 to 0, a value of 4 gives -6 / -10 = 0.6. An empty
// range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    return range == 0 ? 0.0f : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float fraction) {
    setValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::pointerDown(const PointerEvent& e) {
    Pressable::pointerDown(e);
    follow(e);
}

// A rectangle 200 wide starting at -100 with the pointer at -50 gives 50 / 200 = 0.25. Beyond the
// ends the fraction is clamped, so a drag may leave the slider.
void Slider::follow(const PointerEvent& e) {
    if (!isInteractable()) return;
    const UiRect* rect = object().find<UiRect>();
    if (!rect) return;
    const auto local = screenToLocal(object(), e.position, e.space);
    if (!local) return;
    const Rect& r = rect->rect();
    const float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    const float along = vertical ? (local->y - r.y) : (local->x - r.x);
    setNormalizedValue(along / length);
}

void Slider::showValue() {
    const float t = normalizedValue();
    const int axis = vertical ? 1 : 0;
    if (UiRect* f = fill.get()) {
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        f->position = {0, 0};
        f->size = {0, 0};
        (axis == 0 ? f->anchorMax.x : f->anchorMax.y) = t;
    }
    if (UiRect* h = handle.get()) {
        // Both anchors meet at the value along the slider and span it across; the size is left
        // untouched.
        h->anchorMin = axis == 0 ? Vec2{t, 0} : Vec2{0, t};
        h->anchorMax = axis == 0 ? Vec2{t, 1} : Vec2{1, t};
        h->position = {0, 0};
    }
}

}  // namespace stagehand
