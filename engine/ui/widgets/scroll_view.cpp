// Scroll view movement: dragging, inertia, elastic ends and normalised positions. Main thread.
#include "engine/ui/widgets/scroll_view.h"

#include "engine/ui/widgets/action_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/axis.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_geometry.h"

namespace stagehand {
namespace {

// Moves `current` towards `target` like a critically damped spring taking about `time` seconds;
// `speed` carries over between calls.
float springTowards(float current, float target, float& speed, float time, float dt) {
    // Keeps the division below finite when the elasticity is set to zero.
    time = std::max(0.0001f, time);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    // Approximates exp(-x) by a polynomial, which keeps the spring stable at long frames: with
    // time 0.1 and dt 0.02, omega is 20, x is 0.4 and decay about 0.67.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // A result that has reached or passed the target is put exactly on it and the speed dropped,
    // so the spring doesn't swing to the other side.
    if ((target - current > 0) == (result > target)) {
        result = target;
        speed = 0;
    }
    return result;
}

}  // namespace

// The give grows ever more slowly and stays below viewLength: a pull of 100 on a view of 1000
// gives 1000 * (1 - 1 / 1.055), about 52. The sign of the overshoot is kept.
float rubberBand(float overshoot, float viewLength) {
    if (viewLength <= 0) return 0;
    const float sign = overshoot < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::abs(overshoot) * 0.55f / viewLength + 1)) * viewLength * sign;
}

UiRect* ScrollView::viewRect() const {
    if (UiRect* v = viewport.get()) return v;
    return object().find<UiRect>();
}

// The corners go through world space into the viewport's, and the box around them is taken, so
// scaled or rotated content is measured too. Empty when the content or the viewport is missing.
std::optional<Rect> ScrollView::contentBounds() const {
    const UiRect* c = content.get();
    const UiRect* v = viewRect();
    if (!c || !v) return std::nullopt;
    const Mat4 toView = v->object().worldToLocal();
    const auto corners = c->worldCorners();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3 p = toView.transformPoint(corners[i]);
        // The first corner seeds the box; starting from zeros would stretch it to include the
        // origin.
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Needs a viewport, as viewRect() is used unchecked; callers come here after contentBounds() gave
// a value, which implies one. An axis that doesn't scroll keeps offset 0.
Vec2 ScrollView::offsetToEnds(const Rect& c) const {
    const Rect& view = viewRect()->rect();
    Vec2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls(axis)) continue;
        const float cs = axis::start(c, axis), cl = axis::length(c, axis);
        const float vs = axis::start(view, axis), vl = axis::length(view, axis);
        float o = 0;
        if (cl <= vl) {
            // Content that fits rests at the left / top of the view.
            o = axis == 0 ? vs - cs : (vs + vl) - (cs + cl);
        } else if (cs > vs) {
            // A gap at the low end: a view of 0..100 with content at 10..210 gives -10.
            o = vs - cs;
        } else if (cs + cl < vs + vl) {
            // A gap at the high end: a view of 0..100 with content at -120..80 gives 20.
            o = (vs + vl) - (cs + cl);
        }
        axis::ref(offset, axis) = o;
    }
    return offset;
}

// Converts the move as a vector, so that translations don't count, from viewport to world to the
// space of the content's parent, where the position is kept. The placement is refreshed at once
// because callers measure contentBounds() again straight after.
void ScrollView::moveContent(Vec2 deltaInView) {
    UiRect* c = content.get();
    const UiRect* v = viewRect();
    if (!c || !v || deltaInView == Vec2{}) return;
    Vec3 world = v->object().localToWorld().transformVector({deltaInView.x, deltaInView.y, 0});
    SceneObject* parent = c->object().parent();
    const Vec3 local = parent ? parent->worldToLocal().transformVector(world) : world;
    c->position = c->position + Vec2{local.x, local.y};
    c->refreshPlacement();
}

// The share of the hidden length that lies before the view's start: a view of 0..100 over content
// of length 300 starting at -50 hides 200 and gives 0.25. An axis with nothing hidden reports left
// or top. The result isn't clamped, so it leaves 0..1 while the content is pulled past an end.
Vec2 ScrollView::normalizedPosition() const {
    if (pending_) return *pending_;
    const auto c = contentBounds();
    const UiRect* v = viewRect();
    if (!c || !v) return {0, 1};
    const Rect& view = v->rect();
    Vec2 result{0, 1};
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = axis::length(*c, axis) - axis::length(view, axis);
        if (hidden <= 0) continue;
        axis::ref(result, axis) = (axis::start(view, axis) - axis::start(*c, axis)) / hidden;
    }
    return result;
}

void ScrollView::applyNormalized(int axis, float value) {
    const auto c = contentBounds();
    const UiRect* v = viewRect();
    if (!c || !v) return;
    const Rect& view = v->rect();
    const float hidden = axis::length(*c, axis) - axis::length(view, axis);
    if (hidden <= 0) return;
    const float wantedStart = axis::start(view, axis) - value * hidden;
    Vec2 delta;
    axis::ref(delta, axis) = wantedStart - axis::start(*c, axis);
    moveContent(delta);
}

// Ends any glide. Before the first layout there are no sizes to work with, so the position waits
// in pending_ for afterLayout().
void ScrollView::setNormalizedPosition(Vec2 position) {
    velocity_ = {};
    if (!laidOut_) {
        pending_ = position;
        return;
    }
    applyNormalized(0, position.x);
    applyNormalized(1, position.y);
    notifyIfMoved();
}

// The other axis is read back through normalizedPosition(), which returns the waiting position
// before the first layout, so setting both axes one after the other then keeps both.
void ScrollView::setHorizontalPosition(float x) {
    setNormalizedPosition({x, normalizedPosition().y});
}

void ScrollView::setVerticalPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

void ScrollView::scrollBy(Vec2 delta) {
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    moveContent(delta);
    // Measured again after the first move, so that going too far is taken back before the actions
    // hear of it.
    if (const auto c = contentBounds()) moveContent(offsetToEnds(*c));
    notifyIfMoved();
}

void ScrollView::afterLayout() {
    laidOut_ = true;
    if (pending_) {
        const Vec2 p = *pending_;
        pending_.reset();
        applyNormalized(0, p.x);
        applyNormalized(1, p.y);
    }
    // Recorded without running the actions, so the first placement doesn't count as a move; it
    // also gives the drag speed in onFrame() a real corner to start from.
    if (!hasLastCorner_)
        if (const auto c = contentBounds()) {
            lastCorner_ = {c->x, c->y};
            hasLastCorner_ = true;
        }
}

bool ScrollView::acceptsDrag() const {
    return isLive() && (horizontal || vertical) && content && groupsAllowInteraction(object());
}

// Remembers where the pointer and the content were, both in viewport space. If anything is
// missing, dragging_ stays unset and dragged() ignores the rest of the gesture.
void ScrollView::dragStarted(const PointerEvent& e) {
    const UiRect* v = viewRect();
    const auto c = contentBounds();
    const auto local = v ? screenToLocal(v->object(), e.position, e.space) : std::nullopt;
    if (!acceptsDrag() || !c || !local) return;
    dragging_ = true;
    velocity_ = {};
    pointerStart_ = *local;
    contentStart_ = {c->x, c->y};
}

void ScrollView::dragged(const PointerEvent& e) {
    if (!dragging_) return;
    const UiRect* v = viewRect();
    const auto c = contentBounds();
    const auto local = v ? screenToLocal(v->object(), e.position, e.space) : std::nullopt;
    // A view that becomes inert or loses its content in mid-drag drops the drag, and onFrame()
    // takes over from there.
    if (!acceptsDrag() || !c || !local) {
        dragging_ = false;
        return;
    }
    // Measured from the start of the drag instead of the last event, so rounding and the elastic
    // give don't add up from event to event.
    Vec2 pull = *local - pointerStart_;
    if (!horizontal) pull.x = 0;
    if (!vertical) pull.y = 0;
    // Where the drag puts the content, clamped to the ends and then given back an elastic part
    // of the overshoot.
    Rect wanted = *c;
    wanted.x = contentStart_.x + pull.x;
    wanted.y = contentStart_.y + pull.y;
    const Vec2 offset = offsetToEnds(wanted);
    const Rect& view = v->rect();
    Vec2 target{wanted.x, wanted.y};
    for (int axis = 0; axis < 2; ++axis) {
        const float o = axis::of(offset, axis);
        // With a view of 1000 and content pulled 100 past its low end, o is -100 and the rubber
        // band -52, so the target moves back by 48 and the content shows 52 past the end.
        if (o != 0) axis::ref(target, axis) += o - rubberBand(o, axis::length(view, axis));
    }
    moveContent(target - Vec2{c->x, c->y});
}

// The velocity is left as it is: onFrame() turns it into the glide or feeds it to the spring.
void ScrollView::dragEnded(const PointerEvent&) {
    dragging_ = false;
}

void ScrollView::onFrame() {
    const float dt = world().clock().frameSeconds;
    const auto c = contentBounds();
    // The drag speed below divides by dt, so a frame without time is skipped.
    if (!c || !laidOut_ || dt <= 0) return;
    const Vec2 corner{c->x, c->y};
    if (dragging_) {
        // Follow the speed of the drag, smoothed over about 50 ms.
        const Vec2 speed = (corner - lastCorner_) / dt;
        // Depends on dt so that the smoothing is the same at any frame rate; a frame of 50 ms
        // takes over about 63% of the difference.
        const float k = 1 - std::exp(-dt / 0.05f);
        velocity_ = velocity_ + (speed - velocity_) * k;
    } else {
        const Vec2 offset = offsetToEnds(*c);
        Vec2 move;
        for (int axis = 0; axis < 2; ++axis) {
            // A reference, so the spring and the glide below change velocity_ itself.
            float& v = axis::ref(velocity_, axis);
            const float o = axis::of(offset, axis);
            if (!scrolls(axis)) {
                v = 0;
            } else if (o != 0) {
                const float now = axis::of(corner, axis);
                axis::ref(move, axis) = springTowards(now, now + o, v, elasticity, dt) - now;
            } else if (inertia) {
                // The powers multiply up to decelerationRate over one second however it is split
                // into frames: 1000 units per second become 135.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                axis::ref(move, axis) = v * dt;
            } else {
                v = 0;
            }
        }
        moveContent(move);
    }
    // Also reports moves made by dragged(), which runs no actions itself. It comes last because it
    // overwrites lastCorner_, which the drag speed above needs from the frame before.
    notifyIfMoved();
}

void ScrollView::notifyIfMoved() {
    const auto c = contentBounds();
    if (!c) return;
    const Vec2 corner{c->x, c->y};
    if (hasLastCorner_ && corner == lastCorner_) return;
    // Stored before the actions run, so an action that sets the position again without moving the
    // content ends at the check above instead of calling itself forever.
    lastCorner_ = corner;
    hasLastCorner_ = true;
    const Vec2 p = normalizedPosition();
    runActions(actions_, p);
}

}  // namespace stagehand
