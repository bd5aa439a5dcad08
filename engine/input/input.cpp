// The input service's frame step. Main thread only.
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/world.h"

namespace stagehand {

// Turns input events into key, button, text and touch state that holds for one frame. advanceFrame
// clears the previous frame's changes, ages the touches still down, applies polled events and then
// queued ones, and publishes last. fingers_ is the working list that events edit; touches_ is the
// copy that touchById searches, rebuilt once per frame.
Input* Input::of(const World& world) {
    return world.service<Input>();
}

// The result points into touches_, which publishTouches refills, so it must not be kept past the
// next frame step.
const Touch* Input::touchById(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::addSource(std::unique_ptr<InputEventSource> source) {
    if (source) sources_.push_back(std::move(source));
}

void Input::beginFrame(World& world) {
    advanceFrame(world.clock().frameSeconds);
}

void Input::advanceFrame(float frameSeconds) {
    keysDown_.reset();
    keysUp_.reset();
    keysRepeated_.reset();
    typed_.clear();
    buttonDown_ = buttonUp_ = false;

    // Touches that ended last frame are gone; the rest carry on, held until they move.
    std::erase_if(fingers_, [](const Finger& f) { return !f.touch.isDown(); });
    for (Finger& f : fingers_) {
        // Taken before any event is applied, so the published delta covers all of the frame's
        // moves together.
        f.previousPosition = f.touch.position;
        f.touch.heldSeconds += frameSeconds;
        f.touch.phase = TouchPhase::Held;
        // A touch that went down and up within one frame had its end put off by fingerUp; it is
        // delivered here, one frame after its start.
        if (f.endPending || f.cancelPending) {
            f.touch.phase = f.cancelPending ? TouchPhase::Cancelled : TouchPhase::Ended;
            f.endPending = f.cancelPending = false;
        }
    }

    polled_.clear();
    for (auto& s : sources_) s->poll(polled_);
    for (const InputEvent& e : polled_) apply(e);
    // Events pushed while these are applied (by a window handler) wait for the next frame.
    auto queued = std::move(queued_);
    // A moved-from container has unspecified contents, so it is emptied before handlers can push
    // to it.
    queued_.clear();
    for (const InputEvent& e : queued) apply(e);

    publishTouches();
}

void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
            // A key-down for a key already held counts as a repeat, so keysDown_ marks only the
            // change from up to down.
            if (!keysHeld_.test(index(e.key)))
                keysDown_.set(index(e.key));
            else
                keysRepeated_.set(index(e.key));
            keysHeld_.set(index(e.key));
            break;
        case K::KeyUp:
            // A key-up without a matching key-down leaves no mark in keysUp_.
            if (keysHeld_.test(index(e.key))) keysUp_.set(index(e.key));
            keysHeld_.reset(index(e.key));
            break;
        case K::MouseMove:
            mousePosition_ = pointerPosition_ = e.position;
            // The mouse stands for a finger only while its button is held; otherwise a move just
            // updates the pointer position.
            if (buttonHeld_ && mouseActsAsTouch_) fingerMove(kMouseTouchId, e.position);
            break;
        case K::MouseDown:
            mousePosition_ = pointerPosition_ = e.position;
            if (!buttonHeld_) buttonDown_ = true;
            buttonHeld_ = true;
            if (mouseActsAsTouch_) fingerDown(kMouseTouchId, e.position);
            break;
        case K::MouseUp:
            mousePosition_ = pointerPosition_ = e.position;
            if (buttonHeld_) buttonUp_ = true;
            buttonHeld_ = false;
            if (mouseActsAsTouch_) fingerUp(kMouseTouchId, e.position, false);
            break;
        case K::TouchDown:
            fingerDown(e.touchId, e.position);
            break;
        case K::TouchMove:
            fingerMove(e.touchId, e.position);
            break;
        case K::TouchUp:
            fingerUp(e.touchId, e.position, false);
            break;
        case K::TouchCancel:
            fingerUp(e.touchId, e.position, true);
            break;
        case K::TextTyped:
            typed_ += e.text;
            composing_.clear();  // a commit ends the composition
            break;
        case K::TextComposing:
            composing_ = e.text;
            break;
        case K::WindowResized:
        case K::WindowClosed:
            if (windowHandler_) windowHandler_(e);
            break;
    }
}

Input::Finger* Input::finger(int id) {
    for (Finger& f : fingers_)
        if (f.touch.id == id) return &f;
    return nullptr;
}

void Input::fingerDown(int id, Vec2 p) {
    pointerPosition_ = p;
    // A repeated down for a finger that is still down becomes a move, which keeps its starting
    // position, phase and held time.
    if (Finger* f = finger(id); f && f->touch.isDown()) {
        fingerMove(id, p);
        return;
    }
    // A finger that ended last frame and comes down again is a new touch.
    std::erase_if(fingers_, [id](const Finger& f) { return f.touch.id == id; });
    Finger f;
    f.touch.id = id;
    f.touch.position = f.touch.startPosition = f.previousPosition = p;
    f.touch.phase = TouchPhase::Began;
    fingers_.push_back(f);
}

void Input::fingerMove(int id, Vec2 p) {
    pointerPosition_ = p;
    Finger* f = finger(id);
    // Moves for an unknown or already ended touch change only pointerPosition_.
    if (!f || !f->touch.isDown()) return;
    f->touch.position = p;
}

void Input::fingerUp(int id, Vec2 p, bool cancelled) {
    pointerPosition_ = p;
    Finger* f = finger(id);
    if (!f || !f->touch.isDown()) return;
    f->touch.position = p;
    if (f->touch.phase == TouchPhase::Began) {
        // Keep the touch down for this frame so that its start is seen; it ends next frame.
        (cancelled ? f->cancelPending : f->endPending) = true;
        return;
    }
    // The ended touch stays in fingers_ so that it is published once in this phase; the next
    // advanceFrame erases it.
    f->touch.phase = cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
}

void Input::publishTouches() {
    touches_.clear();
    for (Finger& f : fingers_) {
        f.touch.delta = f.touch.position - f.previousPosition;
        // Only Held becomes Moved, so a start or an end is not hidden by movement in the same
        // frame. A finger that returns to where the frame began has zero delta and stays Held.
        if (f.touch.phase == TouchPhase::Held && !(f.touch.delta == Vec2{}))
            f.touch.phase = TouchPhase::Moved;
        touches_.push_back(f.touch);
    }
}

}  // namespace stagehand
