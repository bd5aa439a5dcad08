// Rectangle geometry of UI elements. Main thread only.
#include "engine/ui/ui_rect.h"

#include "engine/core/scene_object.h"
#include "engine/ui/axis.h"
#include "engine/ui/layout/layout_pass.h"

namespace stagehand {

// Turns anchors, pivot, position and size into a rectangle around the pivot and the object's local
// position. The layout calls placeAlong for one axis at a time, and the parent's rectangle it
// passes is remembered in parentRect_, so that setLength and refreshPlacement can work between
// layouts. Changing the public fields moves nothing until placeAlong runs again.
void UiRect::fillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    position = {0, 0};
    size = {0, 0};
}

// With both anchors at one point their span is zero, so the size is the full size whatever the
// parent's.
void UiRect::place(Vec2 anchor, Vec2 pivotPoint, Vec2 pivotPosition, Vec2 fixedSize) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    position = pivotPosition;
    size = fixedSize;
}

void UiRect::setLength(int axis, float length) {
    setLength(axis, length, axis::length(parentRect_, axis));
}

void UiRect::setLength(int axis, float length, float parentLength) {
    // The reverse of the extent in placeAlong: for anchors 0..1 in a parent 400 long, a length of
    // 300 is stored as -100.
    axis::ref(size, axis) =
        length - (axis::of(anchorMax, axis) - axis::of(anchorMin, axis)) * parentLength;
}

UiRect* UiRect::parentRect() const {
    SceneObject* p = object().parent();
    return p ? p->find<UiRect>() : nullptr;
}

void UiRect::placeAlong(int axis, const Rect& parent) {
    if (axis == 0) {
        // refreshPlacement passes parentRect_ itself, in which case this assigns each value to
        // itself and changes nothing.
        parentRect_.x = parent.x;
        parentRect_.width = parent.width;
    } else {
        parentRect_.y = parent.y;
        parentRect_.height = parent.height;
    }
    const float start = axis::start(parent, axis);
    const float length = axis::length(parent, axis);
    const float a0 = start + axis::of(anchorMin, axis) * length;
    const float a1 = start + axis::of(anchorMax, axis) * length;
    // For a parent from 0 to 400, anchors 0.25..0.75, size 20, pivot 0.5 and position 10: a0 =
    // 100, a1 = 300, extent = 220, pivotAt = 210, and the rectangle starts at -110 from the pivot.
    const float extent = a1 - a0 + axis::of(size, axis);
    const float p = axis::of(pivot, axis);
    const float pivotAt = a0 + (a1 - a0) * p + axis::of(position, axis);
    // The whole position is read first so that z and the other axis are written back unchanged.
    Vec3 local = object().localPosition();
    if (axis == 0) {
        rect_.x = -p * extent;
        rect_.width = extent;
        local.x = pivotAt;
    } else {
        rect_.y = -p * extent;
        rect_.height = extent;
        local.y = pivotAt;
    }
    object().setLocalPosition(local);
}

void UiRect::refreshPlacement() {
    placeAlong(0, parentRect_);
    placeAlong(1, parentRect_);
}

std::array<Vec3, 4> UiRect::worldCorners() const {
    const Mat4 m = object().localToWorld();
    const float x0 = rect_.x, y0 = rect_.y, x1 = rect_.x + rect_.width, y1 = rect_.y + rect_.height;
    return {m.transformPoint({x0, y0, 0}), m.transformPoint({x0, y1, 0}),
            m.transformPoint({x1, y1, 0}), m.transformPoint({x1, y0, 0})};
}

Vec3 UiRect::worldPoint(Vec2 fraction) const {
    return object().localToWorld().transformPoint(
        {rect_.x + rect_.width * fraction.x, rect_.y + rect_.height * fraction.y, 0});
}

float UiRect::preferredHeight() {
    // Measures anew on each call rather than trusting the last layout's value, so avoid calling it
    // repeatedly for large trees.
    measureTree(*this, 1);
    return measure_[1].preferred;
}

float UiRect::preferredWidth() {
    measureTree(*this, 0);
    return measure_[0].preferred;
}

UiRect& ensureRect(SceneObject& object) {
    if (UiRect* r = object.find<UiRect>()) return *r;
    return object.add<UiRect>();
}

}  // namespace stagehand
