// Pointer routing: turns the frame's touches (the mouse among them) into presses, clicks and
// drags of UI elements. The topmost element under a touch that catches the pointer decides: the
// nearest element from it upwards that accepts presses gets the press, the nearest that accepts
// drags gets the drag once the touch has moved past the drag distance (cancelling the press of
// another element). Behind a modal backdrop nothing is hit. Each touch is routed on its own.
// Main thread only; the router keeps weak references to the elements it talks to.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/input/touch.h"
#include "engine/ui/ui_element.h"

namespace stagehand {

class PointerTarget;

class PointerRouter {
  public:
    // Feeds one frame of touches against the elements as they were last laid out.
    void route(const std::vector<Touch>& touches, const std::vector<UiElement>& elements,
               float dragDistance);
    // Forgets every press and drag (the elements got no end).
    void clear() { pointers_.clear(); }
    bool isTracking(int pointerId) const;

    // The component that would take a press at a point (the script driver uses it), or null.
    static Component* pressTargetAt(const std::vector<UiElement>& elements, Vec2 point);

  private:
    struct Pointer {
        int id = 0;
        Ref<Component> press;
        Ref<Component> drag;
        bool dragging = false;
        bool pressDropped = false;
        Vec2 start, last;
        ScreenSpace space;
    };
    void begin(const Touch& t, const std::vector<UiElement>& elements);
    void move(Pointer& p, const Touch& t, float dragDistance);
    void finish(Pointer& p, const Touch& t, const std::vector<UiElement>& elements);

    std::vector<Pointer> pointers_;
};

// The pointer-reacting part of a component, or null.
PointerTarget* pointerTargetOf(Component* component);

}  // namespace stagehand
