// Screen geometry of UI elements. Main thread only.
#include "engine/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

// Converts UI rectangles between local, parent, world and screen space, and does the rectangle
// arithmetic that clipping and culling build on. Outward, an element's world corners pass through
// toScreen and are boxed by screenBounds; inward, screenToLocal brings a screen point into local
// space, where containsScreenPoint compares it with the laid-out rectangle. Nothing is stored
// here, so answers follow the object's present transform and its last layout.
PixelSize pixels(Vec2 size) {
    return {static_cast<int>(size.x), static_cast<int>(size.y)};
}

Vec2 toScreen(Vec3 world, const ScreenSpace& space) {
    if (!space.camera) return {world.x, world.y};
    const Vec3 p = space.camera->worldToScreenPoint(world, pixels(space.size));
    return {p.x, p.y};
}

}  // namespace

std::array<Vec2, 4> screenCorners(const UiRect& rect, const ScreenSpace& space) {
    const auto world = rect.worldCorners();
    return {toScreen(world[0], space), toScreen(world[1], space), toScreen(world[2], space),
            toScreen(world[3], space)};
}

// A turned or tilted element gets a box larger than itself, so a clip made from it is looser than
// the element's true outline.
Rect screenBounds(const UiRect& rect, const ScreenSpace& space) {
    const auto c = screenCorners(rect, space);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<Vec2> screenToLocal(const SceneObject& object, Vec2 screenPoint,
                                  const ScreenSpace& space) {
    const Mat4 toLocal = object.worldToLocal();
    if (!space.camera) {
        const Vec3 p = toLocal.transformPoint({screenPoint.x, screenPoint.y, 0});
        return Vec2{p.x, p.y};
    }
    // The ray through the screen point, in local space, meets the plane z = 0.
    const PixelSize px = pixels(space.size);
    // Depths 1 and 2 merely have to differ: two points fix the line of the ray, and the
    // perspective is already undone in them.
    const Vec3 nearPoint = toLocal.transformPoint(
        space.camera->screenToWorldPoint({screenPoint.x, screenPoint.y, 1}, px));
    const Vec3 farPoint = toLocal.transformPoint(
        space.camera->screenToWorldPoint({screenPoint.x, screenPoint.y, 2}, px));
    const Vec3 dir = farPoint - nearPoint;
    // A ray parallel to the plane has no single meeting point, and the division below would give a
    // huge or non-finite result.
    if (std::abs(dir.z) < 1e-9f) return std::nullopt;
    // With local z of 4 at the first point and 2 at the second, dir.z is -2 and t is 2, which
    // lands on z = 0. t may lie outside 0..1.
    const float t = -nearPoint.z / dir.z;
    const Vec3 hit = nearPoint + dir * t;
    return Vec2{hit.x, hit.y};
}

bool containsScreenPoint(const UiRect& rect, Vec2 screenPoint, const ScreenSpace& space) {
    const auto local = screenToLocal(rect.object(), screenPoint, space);
    // Testing in local space keeps rotated and scaled elements exact, unlike a test against
    // screenBounds. No local point counts as a miss.
    return local && rect.rect().contains(*local);
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Spans 0..10 and 15..20 give x0 = 15 and x1 = 10; the clamp makes that width 0 instead of -5.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect mappedBounds(const Mat4& m, const Rect& r) {
    // Starting from the infinities lets the first corner set all four limits. Every corner is
    // needed, since a rotation can make any of them the extreme one.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                   Vec2{r.x + r.width, r.y + r.height}}) {
        const Vec3 p = m.transformPoint({c.x, c.y, 0});
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect boundsInParent(const SceneObject& o, const Rect& r) {
    const Vec3 p = o.localPosition();
    // The z scale is left out of the test below: the rectangle lies at z = 0, where it has no
    // effect.
    const Vec3 s = o.localScale();
    const Quat q = o.localRotation();
    // Most elements are only moved: their bounds move with them.
    if (q.x == 0 && q.y == 0 && q.z == 0 && s.x == 1 && s.y == 1)
        return {r.x + p.x, r.y + p.y, r.width, r.height};
    return mappedBounds(o.localMatrix(), r);
}

Rect fromTopLeft(const Rect& r, float screenHeight) {
    // On a screen 960 high, a rectangle at y = 100 with height 50 starts 810 from the top.
    return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

}  // namespace stagehand
