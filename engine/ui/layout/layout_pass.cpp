// The layout pass over a tree of UI elements. Main thread only.
#include "engine/ui/layout/layout_pass.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/axis.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/sized_content.h"

namespace stagehand {
namespace {

// The first enabled component of the object that implements I.
template <class I>
I* enabledPart(const SceneObject& o) {
    for (const auto& c : o.components())
        if (c->enabled())
            if (auto* i = dynamic_cast<I*>(c.get())) return i;
    return nullptr;
}

template <class T>
T* enabledComponent(const SceneObject& o) {
    T* t = o.find<T>();
    return t && t->enabled() ? t : nullptr;
}

void activeChildRects(const UiRect& rect, std::vector<UiRect*>& out) {
    for (const auto& child : rect.object().children())
        if (child->activeSelf())
            if (UiRect* r = child->find<UiRect>()) out.push_back(r);
}

void applyOverrides(const LayoutSize& s, int axis, AxisMeasure& m) {
    const float minimum = axis == 0 ? s.minWidth : s.minHeight;
    const float preferred = axis == 0 ? s.preferredWidth : s.preferredHeight;
    const float flexible = axis == 0 ? s.flexibleWidth : s.flexibleHeight;
    if (minimum >= 0) m.minimum = minimum;
    if (preferred >= 0) m.preferred = preferred;
    if (flexible >= 0) m.flexible = flexible;
}

void fitToContent(UiRect& rect, int axis, float parentLength) {
    const FitToContent* fit = enabledComponent<FitToContent>(rect.object());
    if (!fit || fit->along(axis) == FitToContent::Fit::Unchanged) return;
    const AxisMeasure& m = rect.measure(axis);
    const float length = fit->along(axis) == FitToContent::Fit::Minimum ? m.minimum : m.preferred;
    rect.setLength(axis, length, parentLength);
}

}  // namespace

void measureTree(UiRect& root, int axis) {
    std::vector<UiRect*> children;
    activeChildRects(root, children);
    for (UiRect* c : children) measureTree(*c, axis);
    AxisMeasure m;
    if (SizedContent* content = enabledPart<SizedContent>(root.object()))
        m = content->measureContent(axis, root);
    if (const LayoutSize* s = enabledComponent<LayoutSize>(root.object()))
        applyOverrides(*s, axis, m);
    m.preferred = std::max(m.preferred, m.minimum);
    root.setMeasure(axis, m);
}

void placeDescendants(UiRect& root, int axis) {
    if (ChildArranger* arranger = enabledPart<ChildArranger>(root.object()))
        arranger->arrangeChildren(axis, root);
    std::vector<UiRect*> children;
    activeChildRects(root, children);
    for (UiRect* c : children) {
        fitToContent(*c, axis, axis::length(root.rect(), axis));
        c->placeAlong(axis, root.rect());
        placeDescendants(*c, axis);
    }
}

void layoutTree(UiRect& root, const Rect& rootRect) {
    root.setRect(rootRect);
    for (int axis = 0; axis < 2; ++axis) {
        measureTree(root, axis);
        placeDescendants(root, axis);
    }
}

void layoutSubtree(UiRect& root) {
    UiRect* parent = root.parentRect();
    for (int axis = 0; axis < 2; ++axis) {
        measureTree(root, axis);
        if (parent) {
            fitToContent(root, axis, axis::length(parent->rect(), axis));
            root.placeAlong(axis, parent->rect());
        }
        placeDescendants(root, axis);
    }
}

}  // namespace stagehand
