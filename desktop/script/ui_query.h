// What a person sees of the UI, for the script driver: which labels show on screen, and the
// element a person would tap for a label's text. Main thread only; the results point into the
// world and are valid until objects are next destroyed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_element.h"

namespace stagehand {

class Component;
class Label;
class ScrollView;
class World;

// Whether the element shows on screen: opaque enough, of some size, on the screen and inside
// the viewports around it.
bool isShown(const UiElement& element, Vec2 screenSize);

// The text of every shown label, in drawing order.
std::vector<std::string> shownTexts(const World& world);

struct TapTarget {
    Component* target = nullptr;     // what takes the press (a button, a toggle, ...)
    UiElement element;               // the target's element
    Vec2 point;                      // its centre, screen pixels from the bottom-left corner
    bool reachable = false;          // the centre shows and a press there reaches the target
    std::string notReachable;        // why not, when it is not
    ScrollView* scroller = nullptr;  // the scroll view that clips it, when it is out of view
};

// The topmost interactable element whose label shows exactly `text` (spaces at the ends aside);
// none when no such element exists. `why` says what was found instead.
std::optional<TapTarget> findTapTarget(const World& world, std::string_view text, std::string* why);

}  // namespace stagehand
