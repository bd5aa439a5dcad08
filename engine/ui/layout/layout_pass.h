// The layout pass: measures elements bottom-up and places them top-down, first along x, then
// along y (so text wraps at its final width before heights are measured). Main thread only.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

// Measures the subtree along one axis (children first).
void measureTree(UiRect& root, int axis);
// Places the subtree's descendants along one axis inside root's current rectangle.
void placeDescendants(UiRect& root, int axis);
// Lays out the whole subtree with root given this rectangle (local space, pivot at the origin).
void layoutTree(UiRect& root, const Rect& rootRect);
// Lays out a subtree whose root is placed in its parent's current rectangle.
void layoutSubtree(UiRect& root);

}  // namespace stagehand
