// Reading vectors and rectangles along one axis (0: x, 1: y), as the layout and scrolling code
// works one axis at a time. Plain functions, any thread.
#pragma once

#include "engine/core/math.h"

namespace stagehand::axis {

constexpr float of(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
constexpr float& ref(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
constexpr float start(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
constexpr float length(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

}  // namespace stagehand::axis
