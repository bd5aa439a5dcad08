// The layout pass over a tree of UI elements. Each pass first gathers the tree (which components
// each element has, which children it has) into storage kept from pass to pass, then measures and
// places along both axes, and last notes each element's subtree bounds. Main thread only.
#include "engine/ui/layout/layout_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/ui/axis.h"
#include "engine/ui/label.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/layout/scale_to_fit.h"
#include "engine/ui/layout/sized_content.h"

namespace stagehand {
namespace {

void applyOverrides(const LayoutSize& s, int axis, AxisMeasure& m) {
    const float minimum = axis == 0 ? s.minWidth : s.minHeight;
    const float preferred = axis == 0 ? s.preferredWidth : s.preferredHeight;
    const float flexible = axis == 0 ? s.flexibleWidth : s.flexibleHeight;
    if (minimum >= 0) m.minimum = minimum;
    if (preferred >= 0) m.preferred = preferred;
    if (flexible >= 0) m.flexible = flexible;
}

// Whether components of a class take part in layout as content or as an arranger of children,
// beyond the toolkit's own labels and layout groups. Looked up by a dynamic cast once per class.
bool hasLayoutRole(const Component& c) {
    static std::vector<std::pair<const ComponentType*, bool>> known;
    const ComponentType* type = &c.componentType();
    for (const auto& [t, role] : known)
        if (t == type) return role;
    const bool role =
        dynamic_cast<const SizedContent*>(&c) || dynamic_cast<const ChildArranger*>(&c);
    known.emplace_back(type, role);
    return role;
}

// The rectangle's bounds after the object's local transform (into its parent's space).
Rect boundsInParent(const SceneObject& o, const Rect& r) {
    const Vec3 p = o.localPosition();
    const Vec3 s = o.localScale();
    const Quat q = o.localRotation();
    if (q.x == 0 && q.y == 0 && q.z == 0 && s.x == 1 && s.y == 1)
        return {r.x + p.x, r.y + p.y, r.width, r.height};
    const Mat4 m = o.localMatrix();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                   Vec2{r.x + r.width, r.y + r.height}}) {
        const Vec3 t = m.transformPoint({c.x, c.y, 0});
        x0 = std::min(x0, t.x);
        x1 = std::max(x1, t.x);
        y0 = std::min(y0, t.y);
        y1 = std::max(y1, t.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void LayoutPass::gather(UiRect& root) {
    nodes_.clear();
    children_.clear();
    arranged_.clear();
    add(root);
}

std::size_t LayoutPass::add(UiRect& rect) {
    const std::size_t index = nodes_.size();
    nodes_.emplace_back();
    Node n;
    n.rect = &rect;
    // One look at each component for every part the layout uses.
    for (const auto& c : rect.object().components()) {
        if (!c->enabled()) continue;
        Component* p = c.get();
        if (auto* label = componentAs<Label>(p)) {
            if (!n.content) n.content = label;
        } else if (auto* group = componentAs<LinearLayout>(p)) {
            if (!n.content) n.content = group;
            if (!n.arranger) n.arranger = group;
        } else if (auto* size = componentAs<LayoutSize>(p)) {
            if (!n.size) n.size = size;
        } else if (auto* fit = componentAs<FitToContent>(p)) {
            if (!n.fit) n.fit = fit;
        } else if (auto* scale = componentAs<ScaleToFit>(p)) {
            if (!n.scale) n.scale = scale;
        } else if (hasLayoutRole(*p)) {
            if (!n.content) n.content = dynamic_cast<SizedContent*>(p);
            if (!n.arranger) n.arranger = dynamic_cast<ChildArranger*>(p);
        }
    }
    // The children's places in the shared lists are taken before the children add their own.
    // (Every child has a place among the arranged ones; those the groups skip leave theirs.)
    std::size_t childCount = 0;
    for (const auto& child : rect.object().children())
        if (child->activeSelf() && child->find<UiRect>()) ++childCount;
    n.firstChild = children_.size();
    n.childCount = childCount;
    n.firstArranged = arranged_.size();
    n.arrangedCount = 0;
    children_.resize(children_.size() + childCount);
    arranged_.resize(arranged_.size() + childCount);
    nodes_[index] = n;
    std::size_t k = 0;
    for (const auto& child : rect.object().children()) {
        if (!child->activeSelf()) continue;
        UiRect* r = child->find<UiRect>();
        if (!r) continue;
        const std::size_t c = add(*r);
        children_[n.firstChild + k++] = c;
        Node& self = nodes_[index];
        if (!(nodes_[c].size && nodes_[c].size->ignoredByLayout))
            arranged_[self.firstArranged + self.arrangedCount++] = r;
    }
    return index;
}

void LayoutPass::measure(std::size_t i, int axis) {
    const Node& n = nodes_[i];
    for (std::size_t k = 0; k < n.childCount; ++k) measure(children_[n.firstChild + k], axis);
    AxisMeasure m;
    if (n.content)
        m = n.content->measureContent(
            axis, *n.rect,
            std::span<UiRect* const>(arranged_.data() + n.firstArranged, n.arrangedCount));
    if (n.size) applyOverrides(*n.size, axis, m);
    m.preferred = std::max(m.preferred, m.minimum);
    n.rect->setMeasure(axis, m);
}

void LayoutPass::place(std::size_t i, int axis) {
    const Node& n = nodes_[i];
    if (n.arranger)
        n.arranger->arrangeChildren(
            axis, *n.rect,
            std::span<UiRect* const>(arranged_.data() + n.firstArranged, n.arrangedCount));
    for (std::size_t k = 0; k < n.childCount; ++k) {
        const std::size_t c = children_[n.firstChild + k];
        fit(c, axis, axis::length(n.rect->rect(), axis));
        nodes_[c].rect->placeAlong(axis, n.rect->rect());
        if (axis == 1) scaleInto(c, n.rect->rect());  // both lengths are known now
        place(c, axis);
    }
}

void LayoutPass::fit(std::size_t i, int axis, float parentLength) {
    const Node& n = nodes_[i];
    if (!n.fit || n.fit->along(axis) == FitToContent::Fit::Unchanged) return;
    const AxisMeasure& m = n.rect->measure(axis);
    const float length = n.fit->along(axis) == FitToContent::Fit::Minimum ? m.minimum : m.preferred;
    n.rect->setLength(axis, length, parentLength);
}

void LayoutPass::scaleInto(std::size_t i, const Rect& parent) {
    const Node& n = nodes_[i];
    if (!n.scale) return;
    const Rect& own = n.rect->rect();
    const float s = n.scale->scaleFor({own.width, own.height}, {parent.width, parent.height});
    SceneObject& o = n.rect->object();
    o.setLocalScale({s, s, o.localScale().z});
}

// Children first; each element's bounds are its rectangle and its children's subtree bounds,
// in its local space.
Rect LayoutPass::noteSubtreeBounds(std::size_t i) {
    const Node& n = nodes_[i];
    Rect bounds = n.rect->rect();
    for (std::size_t k = 0; k < n.childCount; ++k) {
        const std::size_t c = children_[n.firstChild + k];
        const Rect child = noteSubtreeBounds(c);
        bounds = unite(bounds, boundsInParent(nodes_[c].rect->object(), child));
    }
    n.rect->setSubtreeBounds(bounds);
    return bounds;
}

void LayoutPass::measureTree(UiRect& root, int axis) {
    gather(root);
    measure(0, axis);
}

void LayoutPass::placeDescendants(UiRect& root, int axis) {
    gather(root);
    place(0, axis);
}

void LayoutPass::layoutTree(UiRect& root, const Rect& rootRect) {
    root.setRect(rootRect);
    gather(root);
    for (int axis = 0; axis < 2; ++axis) {
        measure(0, axis);
        place(0, axis);
    }
    noteSubtreeBounds(0);
}

void LayoutPass::layoutSubtree(UiRect& root) {
    UiRect* parent = root.parentRect();
    gather(root);
    for (int axis = 0; axis < 2; ++axis) {
        measure(0, axis);
        if (parent) {
            fit(0, axis, axis::length(parent->rect(), axis));
            root.placeAlong(axis, parent->rect());
            if (axis == 1) scaleInto(0, parent->rect());
        }
        place(0, axis);
    }
    noteSubtreeBounds(0);
}

void measureTree(UiRect& root, int axis) {
    LayoutPass().measureTree(root, axis);
}

void placeDescendants(UiRect& root, int axis) {
    LayoutPass().placeDescendants(root, axis);
}

void layoutTree(UiRect& root, const Rect& rootRect) {
    LayoutPass().layoutTree(root, rootRect);
}

void layoutSubtree(UiRect& root) {
    LayoutPass().layoutSubtree(root);
}

}  // namespace stagehand
