// What the UI system's pointer routing calls on the elements that react to the pointer
// (buttons, toggles, sliders, scroll views). A press goes to the nearest element up from the
// element hit that accepts presses; once the pointer has moved far enough, a drag goes to the
// nearest one that accepts drags, and a press held by another element is cancelled. Main thread.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_geometry.h"

namespace stagehand {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // screen pixels, lower-left origin
    Vec2 pressPosition;  // where the pointer went down
    Vec2 delta;          // movement since the previous event of this pointer
    ScreenSpace space;   // the screen and the camera of the element's canvas
};

class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    virtual bool acceptsPress() const { return false; }
    virtual bool acceptsDrag() const { return false; }
    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&) {}
    // The press will not complete (a drag took over, or the element went).
    virtual void pressCancelled() {}
    // Down and up on this element without a drag: a click.
    virtual void pressed(const PointerEvent&) {}
    virtual void dragStarted(const PointerEvent&) {}
    virtual void dragged(const PointerEvent&) {}
    virtual void dragEnded(const PointerEvent&) {}
};

}  // namespace stagehand
