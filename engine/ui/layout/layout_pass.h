// The layout pass: measures elements bottom-up and places them top-down, first along x, then
// along y (so text wraps at its final width before heights are measured), and notes on each
// element the bounds of its subtree for culling. Main thread only.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class ChildArranger;
class FitToContent;
class LayoutSize;
class ScaleToFit;
class SizedContent;

// One layout pass over a tree, keeping its storage from one pass to the next so that a frame's
// layout allocates nothing once the tree's size has been seen.
class LayoutPass {
  public:
    // Lays out the whole subtree with root given this rectangle (local space, pivot at the
    // origin).
    void layoutTree(UiRect& root, const Rect& rootRect);
    // Lays out a subtree whose root is placed in its parent's current rectangle.
    void layoutSubtree(UiRect& root);
    // Measures the subtree along one axis (children first).
    void measureTree(UiRect& root, int axis);
    // Places the subtree's descendants along one axis inside root's current rectangle.
    void placeDescendants(UiRect& root, int axis);

  private:
    struct Node {
        UiRect* rect = nullptr;
        SizedContent* content = nullptr;
        ChildArranger* arranger = nullptr;
        const LayoutSize* size = nullptr;
        const FitToContent* fit = nullptr;
        const ScaleToFit* scale = nullptr;
        std::size_t firstChild = 0, childCount = 0;        // in children_
        std::size_t firstArranged = 0, arrangedCount = 0;  // in arranged_
    };

    void gather(UiRect& root);
    std::size_t add(UiRect& rect);
    void measure(std::size_t i, int axis);
    void place(std::size_t i, int axis);
    void fit(std::size_t i, int axis, float parentLength);
    void scaleInto(std::size_t i, const Rect& parent);
    Rect noteSubtreeBounds(std::size_t i);

    std::vector<Node> nodes_;
    std::vector<std::size_t> children_;  // node indices, each node's children together
    std::vector<UiRect*> arranged_;      // the children layout groups place, likewise
};

// The same, each with a pass of its own.
void measureTree(UiRect& root, int axis);
void placeDescendants(UiRect& root, int axis);
void layoutTree(UiRect& root, const Rect& rootRect);
void layoutSubtree(UiRect& root);

}  // namespace stagehand
