// The layout pass over a tree of UI elements. Each pass first gathers the tree (which components
// each element has, which children it has) once, then measures and places along both axes.
// Main thread only.
#include "engine/ui/layout/layout_pass.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/axis.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/scale_to_fit.h"
#include "engine/ui/layout/sized_content.h"

namespace stagehand {
namespace {

struct Node {
    UiRect* rect = nullptr;
    SizedContent* content = nullptr;
    ChildArranger* arranger = nullptr;
    const LayoutSize* size = nullptr;
    const FitToContent* fit = nullptr;
    const ScaleToFit* scale = nullptr;
    std::vector<std::size_t> children;  // indices of the active children with rectangles
    std::vector<UiRect*> arranged;      // the ones layout groups place
};

class Tree {
  public:
    explicit Tree(UiRect& root) { add(root); }

    void measure(std::size_t i, int axis) {
        Node& n = nodes_[i];
        for (std::size_t c : n.children) measure(c, axis);
        AxisMeasure m;
        if (n.content) m = n.content->measureContent(axis, *n.rect, n.arranged);
        if (n.size) applyOverrides(*n.size, axis, m);
        m.preferred = std::max(m.preferred, m.minimum);
        n.rect->setMeasure(axis, m);
    }

    void placeDescendants(std::size_t i, int axis) {
        Node& n = nodes_[i];
        if (n.arranger) n.arranger->arrangeChildren(axis, *n.rect, n.arranged);
        for (std::size_t c : n.children) {
            fit(c, axis, axis::length(n.rect->rect(), axis));
            nodes_[c].rect->placeAlong(axis, n.rect->rect());
            if (axis == 1) scaleInto(c, n.rect->rect());  // both lengths are known now
            placeDescendants(c, axis);
        }
    }

    void fit(std::size_t i, int axis, float parentLength) {
        const Node& n = nodes_[i];
        if (!n.fit || n.fit->along(axis) == FitToContent::Fit::Unchanged) return;
        const AxisMeasure& m = n.rect->measure(axis);
        const float length =
            n.fit->along(axis) == FitToContent::Fit::Minimum ? m.minimum : m.preferred;
        n.rect->setLength(axis, length, parentLength);
    }

    void scaleInto(std::size_t i, const Rect& parent) {
        const Node& n = nodes_[i];
        if (!n.scale) return;
        const Rect& own = n.rect->rect();
        const float s = n.scale->scaleFor({own.width, own.height}, {parent.width, parent.height});
        SceneObject& o = n.rect->object();
        o.setLocalScale({s, s, o.localScale().z});
    }

  private:
    static void applyOverrides(const LayoutSize& s, int axis, AxisMeasure& m) {
        const float minimum = axis == 0 ? s.minWidth : s.minHeight;
        const float preferred = axis == 0 ? s.preferredWidth : s.preferredHeight;
        const float flexible = axis == 0 ? s.flexibleWidth : s.flexibleHeight;
        if (minimum >= 0) m.minimum = minimum;
        if (preferred >= 0) m.preferred = preferred;
        if (flexible >= 0) m.flexible = flexible;
    }

    // Adds the element and its subtree; returns its index.
    std::size_t add(UiRect& rect) {
        const std::size_t index = nodes_.size();
        nodes_.emplace_back();
        Node n;
        n.rect = &rect;
        // One look at each component for every part the layout uses.
        for (const auto& c : rect.object().components()) {
            if (!c->enabled()) continue;
            Component* p = c.get();
            if (!n.content) n.content = dynamic_cast<SizedContent*>(p);
            if (!n.arranger) n.arranger = dynamic_cast<ChildArranger*>(p);
            if (!n.size) n.size = dynamic_cast<const LayoutSize*>(p);
            if (!n.fit) n.fit = dynamic_cast<const FitToContent*>(p);
            if (!n.scale) n.scale = dynamic_cast<const ScaleToFit*>(p);
        }
        for (const auto& child : rect.object().children()) {
            if (!child->activeSelf()) continue;
            UiRect* r = child->find<UiRect>();
            if (!r) continue;
            const std::size_t c = add(*r);
            n.children.push_back(c);
            if (!(nodes_[c].size && nodes_[c].size->ignoredByLayout)) n.arranged.push_back(r);
        }
        nodes_[index] = std::move(n);
        return index;
    }

    std::vector<Node> nodes_;
};

}  // namespace

void measureTree(UiRect& root, int axis) {
    Tree(root).measure(0, axis);
}

void placeDescendants(UiRect& root, int axis) {
    Tree(root).placeDescendants(0, axis);
}

void layoutTree(UiRect& root, const Rect& rootRect) {
    root.setRect(rootRect);
    Tree tree(root);
    for (int axis = 0; axis < 2; ++axis) {
        tree.measure(0, axis);
        tree.placeDescendants(0, axis);
    }
}

void layoutSubtree(UiRect& root) {
    UiRect* parent = root.parentRect();
    Tree tree(root);
    for (int axis = 0; axis < 2; ++axis) {
        tree.measure(0, axis);
        if (parent) {
            tree.fit(0, axis, axis::length(parent->rect(), axis));
            root.placeAlong(axis, parent->rect());
            if (axis == 1) tree.scaleInto(0, parent->rect());
        }
        tree.placeDescendants(0, axis);
    }
}

}  // namespace stagehand
