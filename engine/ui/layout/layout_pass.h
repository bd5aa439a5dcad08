// The layout pass: measures elements bottom-up and places them top-down, first along x, then
// along y (so text wraps at its final width before heights are measured), and notes on each
// element the bounds of its subtree for culling. Main thread only.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class ChildArranger;
struct KeptChildren;
class SceneObject;
class FitToContent;
class LayoutSize;
class LinearLayout;
class ScaleToFit;
class ScrollView;
class SizedContent;

// One layout pass over a tree, keeping its storage from one pass to the next so that a frame's
// layout allocates nothing once the tree's size has been seen.
//
// A pass may also leave alone the entries of scroll views' contents that lie well outside their
// view (more than a view's length beyond it): such an entry keeps its measures, the layout of
// its subtree and whether groups skip it from its last full layout, and only its own place in the
// content is worked out again. Entries come back to a full layout as they near the view, when the
// content's width changes, and a few each pass in turn (kRefreshedPerPass), so a change made to an
// entry out of view shows in its measures within (entries / kRefreshedPerPass) passes.
//
// When the content is a column or row, the pass works on what the group keeps of its children
// (KeptChildren: measures, places, bounds side by side) while the content's childrenVersion is
// unchanged, and does not look at a kept entry at all unless its place in the content changes. A
// change made by code to a kept entry's own rectangle, transform or measures likewise shows
// within (entries / kRefreshedPerPass) passes. Any other pass over the content (a full layout,
// a measure by code) makes the next one read every child afresh.
class LayoutPass {
  public:
    static constexpr std::size_t kRefreshedPerPass = 24;

    // The scroll views whose contents the following passes may cull (none: full passes).
    void cullOutsideViews(std::span<ScrollView* const> views);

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
        LinearLayout* group = nullptr;               // the arranger, when it is a column or row
        std::size_t firstChild = 0, childCount = 0;  // in children_
        std::size_t firstArranged = 0, arrangedCount = 0;  // in arranged_
        bool kept = false;  // culled: measures and subtree as last laid out
        // A culled content whose group works on its kept children: its nodes' children are
        // only those laid out in this pass.
        bool keptColumn = false;
    };
    // A content that may be culled: what of it can show (widened), in its local space.
    struct CullRegion {
        const UiRect* content = nullptr;
        Rect shown;
        float width = 0;  // the content's width when the region was taken
        bool widthSettled = false;
    };

    void gather(UiRect& root);
    std::size_t add(UiRect& rect, bool kept);
    void describe(Node& n);
    std::size_t addKeptColumn(std::size_t index, Node n, const CullRegion& region);
    // childBounds: the child's subtree bounds in the parent's space, if laid out before. turn: the
    // child's place counted from this pass's share of entries to refresh.
    bool keepsAsLaidOut(const CullRegion& region, const Rect* childBounds, std::size_t turn) const;
    void placeKept(const Node& n, int axis);
    void warmUp(const KeptChildren& kept);
    Rect noteKeptBounds(const Node& n);
    void measure(std::size_t i, int axis);
    void place(std::size_t i, int axis);
    void fit(std::size_t i, int axis, float parentLength);
    void scaleInto(std::size_t i, const Rect& parent);
    Rect noteSubtreeBounds(std::size_t i);

    std::vector<Node> nodes_;
    std::vector<std::size_t> children_;  // node indices, each node's children together
    std::vector<UiRect*> arranged_;      // the children layout groups place, likewise
    std::vector<UiRect*> childRects_;    // children being added, innermost element's last
    std::vector<CullRegion> regions_, previousRegions_;
    std::vector<const SceneObject*> warming_, warmingNext_;  // warmUp's levels
    std::size_t refreshCursor_ = 0;
};

// The same, each with a pass of its own.
void measureTree(UiRect& root, int axis);
void placeDescendants(UiRect& root, int axis);
void layoutTree(UiRect& root, const Rect& rootRect);
void layoutSubtree(UiRect& root);

}  // namespace stagehand
