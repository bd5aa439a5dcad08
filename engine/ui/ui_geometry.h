// Where UI elements are on the screen: their corners and bounds in screen pixels (lower-left
// origin), and screen points taken into an element's local space, through the camera of their
// canvas or directly for overlays. Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/math.h"

namespace stagehand {

class Camera;
class SceneObject;
class UiRect;

// The screen the UI is laid out for (pixels), which camera projections use.
struct ScreenSpace {
    Vec2 size{540, 960};
    const Camera* camera = nullptr;  // null: world units are screen pixels (overlay)
};

std::array<Vec2, 4> screenCorners(const UiRect& rect, const ScreenSpace& space);
// The axis-aligned bounds of the element on screen.
Rect screenBounds(const UiRect& rect, const ScreenSpace& space);
// The point of the element's local plane under a screen point; none when the camera looks along
// the plane.
std::optional<Vec2> screenToLocal(const SceneObject& object, Vec2 screenPoint,
                                  const ScreenSpace& space);
// Whether the screen point falls on the element's rectangle.
bool containsScreenPoint(const UiRect& rect, Vec2 screenPoint, const ScreenSpace& space);

// The overlap of two rectangles (zero size when they do not meet).
Rect intersect(const Rect& a, const Rect& b);
// Whether two rectangles meet (touching edges count).
inline bool meets(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}
// The smallest rectangle holding both.
inline Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}
// The axis-aligned bounds of a rectangle's corners under a matrix (x and y of the results).
Rect mappedBounds(const Mat4& m, const Rect& r);
// A local rectangle's bounds in the parent's space, through the object's local transform.
Rect boundsInParent(const SceneObject& object, const Rect& local);
// A rectangle measured from the top-left corner of a screen of this height.
Rect fromTopLeft(const Rect& bottomLeftRect, float screenHeight);

}  // namespace stagehand
