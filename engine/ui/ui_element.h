// The UI elements of a world as one list in drawing order (canvases by order, each tree depth
// first), with what drawing, pointer hits and scripts need to know of each: its canvas and
// camera, the opacity of its groups, the clipping of the scroll views around it, and whether it
// catches the pointer. The list is made afresh when needed and holds plain pointers valid until
// objects are next destroyed. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_geometry.h"

namespace stagehand {

class Canvas;
class Label;
class ScrollView;
class UiImage;
class UiRect;
class World;

struct UiElement {
    UiRect* rect = nullptr;
    Canvas* canvas = nullptr;
    const UiImage* image = nullptr;  // enabled image on the object, if any
    const Label* label = nullptr;    // enabled label on the object, if any
    Mat4 localToWorld;               // the object's world matrix when collected
    ScreenSpace space;
    float opacity = 1;          // product of the opacity groups above it
    float pixelsPerUnit = 1;    // screen pixels per local unit, for sharp text
    std::optional<Rect> clip;   // screen rectangle of the viewports around it
    bool catchesInput = false;  // an image or label that takes input, not let through by groups
    bool backdrop = false;      // a live modal backdrop: catches the whole screen
    int canvasIndex = 0;        // position of its canvas in drawing order
};

// Where the UI of a world starts: its live root canvases in drawing order (through-camera ones by
// camera order, then overlays by sort order; equal keys in the order they were made), and its
// live scroll views.
struct UiRoots {
    std::vector<Canvas*> canvases;
    std::vector<ScrollView*> scrollViews;
    std::vector<const UiRect*> viewports;  // of those scroll views (a screen has a handful)
};
UiRoots findUiRoots(const World& world);
// The same into lists kept from frame to frame.
void findUiRoots(const World& world, UiRoots& roots);

// Every element of every root canvas, in drawing order, for a screen of this size.
// cullOutsideClips leaves out the elements whose laid-out subtree lies wholly outside the scroll
// views around them (what drawing and touches need); scripts and dumps ask for all.
void collectUiElements(const UiRoots& roots, Vec2 screenSize, std::vector<UiElement>& out,
                       bool cullOutsideClips);
void collectUiElements(const World& world, Vec2 screenSize, std::vector<UiElement>& out);

// The topmost element under a screen point that catches the pointer (or a backdrop), or null.
const UiElement* elementAt(const std::vector<UiElement>& elements, Vec2 screenPoint);
// Whether the point is inside the element's rectangle and its clipping.
bool elementContains(const UiElement& element, Vec2 screenPoint);

}  // namespace stagehand
