// Routing touches to UI elements. Main thread only.
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/pressable.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {
namespace {

// Walks from the hit element's object up to its canvas root, taking the first component that
// passes the test.
template <class Test>
Component* firstUpwards(const UiElement& hit, Test test) {
    for (SceneObject* o = &hit.rect->object(); o; o = o->parent()) {
        // When several components on one object pass the test, the earliest in the object's
        // component list wins.
        for (const auto& c : o->components()) {
            PointerTarget* t = pointerTargetOf(c.get());
            if (t && test(*t)) return c.get();
        }
        // Checked after the object's components, so the canvas's own object is still tried but
        // nothing above it is. Without a canvas the walk runs on to the root.
        if (hit.canvas && o == &hit.canvas->object()) break;
    }
    return nullptr;
}

PointerEvent eventFor(int id, Vec2 position, Vec2 start, Vec2 delta, const ScreenSpace& space) {
    PointerEvent e;
    e.pointerId = id;
    e.position = position;
    e.pressPosition = start;
    e.delta = delta;
    e.space = space;
    return e;
}

}  // namespace

PointerTarget* pointerTargetOf(Component* component) {
    if (!component) return nullptr;
    // The toolkit's own targets by their type records; other classes by a cast.
    if (auto* p = componentAs<Pressable>(component)) return p;
    if (auto* s = componentAs<ScrollView>(component)) return s;
    return dynamic_cast<PointerTarget*>(component);
}

Component* PointerRouter::pressTargetAt(const std::vector<UiElement>& elements, Vec2 point) {
    const UiElement* hit = elementAt(elements, point);
    // A backdrop hit ends the search here; it is not skipped in favour of an element behind it.
    if (!hit || hit->backdrop) return nullptr;
    return firstUpwards(*hit, [](const PointerTarget& t) { return t.acceptsPress(); });
}

bool PointerRouter::isTracking(int pointerId) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const Pointer& p) { return p.id == pointerId; });
}

void PointerRouter::clear() {
    pointers_.clear();
    claims_.clear();
}

void PointerRouter::route(const std::vector<Touch>& touches, const std::vector<UiElement>& elements,
                          float dragDistance, const GestureFeed& gestures) {
    // Pointers and claims whose touch has gone without an end are dropped.
    std::erase_if(pointers_, [&](const Pointer& p) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.id == p.id; });
    });
    claims_.forgetGone(touches);
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began) {
            // A new touch may reuse an id that still has a claim from an earlier one; without this
            // release the old owner would hold the new touch too.
            claims_.release(t.id);
            begin(t, elements);
        }
    // Recognisers claim before any drag starts.
    if (gestures) gestures(claims_);
    for (const Touch& t : touches) {
        // Looked up afresh for each touch, because the erase below invalidates iterators. A touch
        // without an entry, such as one still down after clear(), is ignored until its id begins
        // again.
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.id == t.id; });
        if (it == pointers_.end()) continue;
        // Comes before move and finish so that a claim made by a recogniser this frame cancels the
        // press, even if the finger lifts in the same frame; otherwise the lift could still click.
        yieldIfTaken(*it);
        if (t.isDown()) {
            // A touch that began this frame already had its pointerDown in begin(), so its first
            // movement is handled next frame at the earliest.
            if (t.phase != TouchPhase::Began && !it->yielded) move(*it, t, dragDistance);
        } else {
            if (!it->yielded) finish(*it, t, elements);
            pointers_.erase(it);
        }
    }
}

void PointerRouter::begin(const Touch& t, const std::vector<UiElement>& elements) {
    // Keeps at most one entry per id, which the lookups by id rely on.
    std::erase_if(pointers_, [&](const Pointer& p) { return p.id == t.id; });
    Pointer p;
    p.id = t.id;
    p.start = p.last = t.position;
    const UiElement* hit = elementAt(elements, t.position);
    if (hit && !hit->backdrop) {
        p.space = hit->space;
        // Press and drag are searched for separately and may be different components, such as a
        // button and the scroll view around it. Both stay fixed for the life of the touch,
        // wherever the finger goes.
        p.press = firstUpwards(*hit, [](const PointerTarget& x) { return x.acceptsPress(); });
        p.drag = firstUpwards(*hit, [](const PointerTarget& x) { return x.acceptsDrag(); });
    }
    if (PointerTarget* press = pointerTargetOf(p.press.get()))
        press->pointerDown(eventFor(p.id, t.position, p.start, {}, p.space));
    // Stored even when nothing was hit, so isTracking() is also true for touches that have no
    // target.
    pointers_.push_back(p);
}

void PointerRouter::dropPress(Pointer& p) {
    PointerTarget* press = pointerTargetOf(p.press.get());
    // The flag makes sure pressCancelled is sent at most once, and it also keeps finish() from
    // sending pointerUp or a click afterwards.
    if (!press || p.pressDropped) return;
    press->pressCancelled();
    p.pressDropped = true;
}

void PointerRouter::yieldIfTaken(Pointer& p) {
    // The UI's own claim is its drag's.
    if (p.yielded || !claims_.heldByOther(p.id, p.drag.get())) return;
    dropPress(p);
    p.yielded = true;
}

void PointerRouter::move(Pointer& p, const Touch& t, float dragDistance) {
    const Vec2 delta = t.position - p.last;
    p.last = t.position;
    PointerTarget* drag = pointerTargetOf(p.drag.get());
    // The claim is tried last, so the touch is taken only when a drag can really start; if it
    // fails, the press goes on. The distance must be exceeded: with a limit of 10, a move of
    // exactly 10 starts nothing.
    if (!p.dragging && drag && drag->acceptsDrag() &&
        (t.position - p.start).length() > dragDistance && claims_.claim(p.id, p.drag.get())) {
        if (p.press.get() != p.drag.get()) dropPress(p);
        p.dragging = true;
        // The drag starts where the finger went down, so the content follows it exactly.
        drag->dragStarted(eventFor(p.id, p.start, p.start, {}, p.space));
    }
    // Runs in the same call as dragStarted. With a start at 0, a last position of 8 and a touch
    // now at 12, the target gets a start at 0, then position 12 with a delta of 4.
    if (p.dragging && drag) drag->dragged(eventFor(p.id, t.position, p.start, delta, p.space));
}

void PointerRouter::finish(Pointer& p, const Touch& t, const std::vector<UiElement>& elements) {
    const Vec2 delta = t.position - p.last;
    // The drag is ended before the press is settled, and also when the touch was cancelled.
    if (p.dragging)
        if (PointerTarget* drag = pointerTargetOf(p.drag.get()))
            drag->dragEnded(eventFor(p.id, t.position, p.start, delta, p.space));
    PointerTarget* press = pointerTargetOf(p.press.get());
    if (!press || p.pressDropped) return;
    if (t.phase == TouchPhase::Cancelled) {
        press->pressCancelled();
        return;
    }
    const PointerEvent e = eventFor(p.id, t.position, p.start, delta, p.space);
    // Sent wherever the finger lifts; only the click below depends on what is under it.
    press->pointerUp(e);
    // A click when the finger lifts over the element it pressed (and the press is still live).
    if (pressTargetAt(elements, t.position) == p.press.get() && press->acceptsPress())
        press->pressed(e);
}

}  // namespace stagehand
