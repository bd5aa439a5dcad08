// Pointer routing, the one owner of the frame's touches (the mouse among them). Each frame it
// begins new touches against the elements as last laid out, hands the touches to the gesture
// recognisers, then settles the UI's presses, clicks and drags. Who gets a touch is decided here
// through the claim table (touch_claims.h):
//   - the topmost element under a touch that catches the pointer decides the candidates: the
//     nearest element from it upwards that accepts presses gets the press (a tentative hold that
//     claims nothing), the nearest that accepts drags gets the drag once the touch has moved past
//     the drag distance; starting the drag claims the touch and cancels the press of another
//     element;
//   - a recogniser that recognises its gesture claims its touches first (recognisers are fed
//     before drags start), so the press is cancelled and the drag never starts: a knob's turn
//     inside a scroll view does not scroll it, a swipe or a pinch presses nothing;
//   - a claimed touch goes to nobody else until it lifts.
// Behind a modal backdrop nothing is hit. Main thread only; the router keeps weak references to
// the elements it talks to.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/touch.h"
#include "engine/input/touch_claims.h"
#include "engine/ui/ui_element.h"

namespace stagehand {

class PointerTarget;

class PointerRouter {
  public:
    // Feeds the frame's touches to the recognisers with the claim table, in the middle of routing.
    using GestureFeed = std::function<void(TouchClaims&)>;

    // Routes one frame of touches against the elements as they were last laid out.
    void route(const std::vector<Touch>& touches, const std::vector<UiElement>& elements,
               float dragDistance, const GestureFeed& gestures = {});
    // Forgets every press, drag and claim (the elements got no end).
    void clear();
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
        bool yielded = false;  // another owner claimed the touch: the UI does nothing more with it
        Vec2 start, last;
        ScreenSpace space;
    };
    void begin(const Touch& t, const std::vector<UiElement>& elements);
    // Lets go of a touch that another owner has claimed.
    void yieldIfTaken(Pointer& p);
    void dropPress(Pointer& p);
    void move(Pointer& p, const Touch& t, float dragDistance);
    void finish(Pointer& p, const Touch& t, const std::vector<UiElement>& elements);

    std::vector<Pointer> pointers_;
    TouchClaims claims_;
};

// The pointer-reacting part of a component, or null.
PointerTarget* pointerTargetOf(Component* component);

}  // namespace stagehand
