// The layout pass over a tree of UI elements. Each pass first gathers the tree (which components
// each element has, which children it has) into storage kept from pass to pass, then measures and
// places along both axes, and last notes each element's subtree bounds. Main thread only.
#include "engine/ui/layout/layout_pass.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/ui/axis.h"
#include "engine/ui/label.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/layout/scale_to_fit.h"
#include "engine/ui/layout/sized_content.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/widgets/scroll_view.h"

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

}  // namespace

void LayoutPass::cullOutsideViews(std::span<ScrollView* const> views) {
    previousRegions_.swap(regions_);
    regions_.clear();
    for (ScrollView* view : views) {
        const UiRect* content = view->content.get();
        const UiRect* viewport = view->viewRect();
        if (!content || !viewport || content == viewport) continue;
        // The view's rectangle in the content's space, a view's length wider on every side.
        const Mat4 toContent = content->object().worldToLocal() * viewport->object().localToWorld();
        const Rect shown = mappedBounds(toContent, viewport->rect());
        if (!std::isfinite(shown.x + shown.y + shown.width + shown.height)) continue;
        const float w = shown.width, h = shown.height;
        const Rect widened{shown.x - w, shown.y - h, 3 * w, 3 * h};
        CullRegion region{content, widened, content->width(), false};
        // Culling waits for a pass at the same content width as the one before.
        for (const CullRegion& last : previousRegions_)
            if (last.content == content) region.widthSettled = last.width == region.width;
        regions_.push_back(region);
    }
    refreshCursor_ += kRefreshedPerPass;
}

bool LayoutPass::keepsAsLaidOut(const CullRegion& region, const Rect* childBounds,
                                std::size_t turn) const {
    if (!region.widthSettled || !childBounds) return false;
    // This pass's share of the entries is laid out in full whatever their place.
    if (turn < kRefreshedPerPass) return false;
    return !meets(*childBounds, region.shown);
}

namespace {

// Where a child stands in this pass's share of the entries to refresh, counted from the share's
// start.
std::size_t turnOf(std::size_t k, std::size_t refreshStart, std::size_t count) {
    return k >= refreshStart ? k - refreshStart : k + count - refreshStart;
}

std::optional<Rect> subtreeBoundsInParent(const UiRect& child) {
    if (!child.subtreeBounds()) return std::nullopt;
    return boundsInParent(child.object(), *child.subtreeBounds());
}

}  // namespace

void LayoutPass::gather(UiRect& root) {
    nodes_.clear();
    children_.clear();
    arranged_.clear();
    add(root, false);
}

// The parts of an element the layout uses, one look at each component's type record. A kept
// element is not looked at: its measures, fit and scale, and whether the groups skip it, stand as
// last laid out.
void LayoutPass::describe(Node& n) {
    if (n.kept) return;
    static const ComponentType& sizeType = LayoutSize::staticComponentType();
    static const ComponentType& label = Label::staticComponentType();
    static const ComponentType& group = LinearLayout::staticComponentType();
    static const ComponentType& fitType = FitToContent::staticComponentType();
    static const ComponentType& scaleType = ScaleToFit::staticComponentType();
    for (const auto& c : n.rect->object().components()) {
        if (!c->enabled()) continue;
        Component* p = c.get();
        const ComponentType& type = p->componentType();
        if (&type == &sizeType) {
            if (!n.size) n.size = static_cast<const LayoutSize*>(p);
        } else if (&type == &fitType) {
            if (!n.fit) n.fit = static_cast<const FitToContent*>(p);
        } else if (&type == &scaleType) {
            if (!n.scale) n.scale = static_cast<const ScaleToFit*>(p);
        } else if (type.isA(label)) {
            if (!n.content) n.content = static_cast<Label*>(p);
        } else if (type.isA(group)) {
            auto* g = static_cast<LinearLayout*>(p);
            if (!n.content) n.content = g;
            if (!n.arranger) n.arranger = n.group = g;
        } else if (hasLayoutRole(*p)) {
            if (!n.content) n.content = dynamic_cast<SizedContent*>(p);
            if (!n.arranger) n.arranger = dynamic_cast<ChildArranger*>(p);
        }
    }
}

std::size_t LayoutPass::add(UiRect& rect, bool kept) {
    const std::size_t index = nodes_.size();
    nodes_.emplace_back();
    Node n;
    n.rect = &rect;
    n.kept = kept;
    describe(n);
    if (!kept) rect.noteSkippedByGroups(n.size && n.size->ignoredByLayout);
    if (kept) {
        nodes_[index] = n;
        return index;
    }
    const CullRegion* region = nullptr;
    for (const CullRegion& r : regions_)
        if (r.content == &rect) region = &r;
    if (n.group) {
        if (region && n.content == n.group) return addKeptColumn(index, n, *region);
        n.group->keptChildren().forget();  // this pass lays its children out by other means
    }
    // The children's places in the shared lists are taken before the children add their own.
    // (Every child has a place among the arranged ones; those the groups skip leave theirs.)
    const std::size_t firstRect = childRects_.size();
    for (const auto& child : rect.object().children())
        if (child->activeSelf())
            if (UiRect* r = child->find<UiRect>()) childRects_.push_back(r);
    const std::size_t childCount = childRects_.size() - firstRect;
    n.firstChild = children_.size();
    n.childCount = childCount;
    n.firstArranged = arranged_.size();
    n.arrangedCount = 0;
    children_.resize(children_.size() + childCount);
    arranged_.resize(arranged_.size() + childCount);
    nodes_[index] = n;
    // Where this pass's share of the entries starts (see keepsAsLaidOut).
    const std::size_t refreshStart = region && childCount ? refreshCursor_ % childCount : 0;
    for (std::size_t k = 0; k < childCount; ++k) {
        UiRect* r = childRects_[firstRect + k];
        const std::optional<Rect> bounds = region ? subtreeBoundsInParent(*r) : std::nullopt;
        const bool keep = region && keepsAsLaidOut(*region, bounds ? &*bounds : nullptr,
                                                   turnOf(k, refreshStart, childCount));
        const std::size_t c = add(*r, keep);
        children_[n.firstChild + k] = c;
        Node& self = nodes_[index];
        if (!r->skippedByGroups()) arranged_[self.firstArranged + self.arrangedCount++] = r;
    }
    childRects_.resize(firstRect);
    return index;
}

// A culled content whose column or row works on its kept children. They are read from the scene
// again only when the content's children changed; then only the entries laid out in this pass
// get nodes.
std::size_t LayoutPass::addKeptColumn(std::size_t index, Node n, const CullRegion& region) {
    KeptChildren& kept = n.group->keptChildren();
    const SceneObject& object = n.rect->object();
    if (!kept.matched || kept.version != object.childrenVersion()) {
        kept.children.clear();
        for (const auto& child : object.children()) {
            if (!child->activeSelf()) continue;
            UiRect* r = child->find<UiRect>();
            if (!r) continue;
            KeptChild c;
            c.rect = r;
            c.skipped = r->skippedByGroups();
            c.measure[0] = r->measure(0);
            c.measure[1] = r->measure(1);
            c.size[0] = r->size.x;
            c.size[1] = r->size.y;
            if (const std::optional<Rect> b = subtreeBoundsInParent(*r)) {
                c.bounds = *b;
                c.hasBounds = true;
            }
            kept.children.push_back(c);
        }
        kept.version = object.childrenVersion();
        kept.matched = true;
        kept.parentPlaced[0] = kept.parentPlaced[1] = false;
        kept.recount();
    }
    kept.noted = false;
    kept.anyMoved = false;
    kept.laidOut.clear();
    kept.arranged = 0;
    const std::size_t count = kept.children.size();
    const std::size_t refreshStart = count ? refreshCursor_ % count : 0;
    for (std::size_t k = 0; k < count; ++k) {
        KeptChild& c = kept.children[k];
        c.kept = keepsAsLaidOut(region, c.hasBounds ? &c.bounds : nullptr,
                                turnOf(k, refreshStart, count));
        c.moved = false;
        if (!c.kept)
            kept.laidOut.push_back(static_cast<std::uint32_t>(k));
        else if (!c.skipped)
            ++kept.arranged;
    }
    n.keptColumn = true;
    n.firstChild = children_.size();
    n.childCount = kept.laidOut.size();
    n.firstArranged = arranged_.size();
    n.arrangedCount = 0;
    children_.resize(children_.size() + n.childCount);
    nodes_[index] = n;
    warmUp(kept);
    std::size_t next = n.firstChild;
    for (const std::uint32_t k : kept.laidOut) {
        KeptChild& c = kept.children[k];
        c.node = static_cast<std::uint32_t>(add(*c.rect, false));
        children_[next++] = c.node;
        // A child that groups now skip, or no longer skip, changes every sum.
        if (c.rect->skippedByGroups() != c.skipped) kept.recount();
        c.skipped = c.rect->skippedByGroups();
        if (!c.skipped) ++kept.arranged;
    }
    return index;
}

namespace {

// Asks for the first `bytes` of an object to be brought into the cache, without waiting for it.
void prefetch(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}

}  // namespace

// The entries laid out in this pass that lie far out of view have not been looked at for many
// frames and are out of the cache. Their objects, components and children are asked for level
// by level across all of them, so that the cache misses of one entry overlap with the others'
// instead of each following the last.
void LayoutPass::warmUp(const KeptChildren& kept) {
    warming_.clear();
    for (const std::uint32_t k : kept.laidOut) prefetch(kept.children[k].rect, sizeof(UiRect));
    for (const std::uint32_t k : kept.laidOut) warming_.push_back(&kept.children[k].rect->object());
    for (const SceneObject* o : warming_) prefetch(o, sizeof(SceneObject));
    while (!warming_.empty()) {
        for (const SceneObject* o : warming_) {
            prefetch(o->components().data(), o->components().size() * sizeof(void*));
            prefetch(o->children().data(), o->children().size() * sizeof(void*));
        }
        warmingNext_.clear();
        for (const SceneObject* o : warming_) {
            for (const auto& c : o->components()) prefetch(c.get(), 256);
            for (const auto& child : o->children()) {
                prefetch(child.get(), sizeof(SceneObject));
                warmingNext_.push_back(child.get());
            }
        }
        warming_.swap(warmingNext_);
    }
}

void LayoutPass::measure(std::size_t i, int axis) {
    const Node& n = nodes_[i];
    if (n.kept) return;  // its measures stand
    for (std::size_t k = 0; k < n.childCount; ++k) measure(children_[n.firstChild + k], axis);
    AxisMeasure m;
    if (n.keptColumn)
        m = n.group->measureKept(axis);
    else if (n.content)
        m = n.content->measureContent(
            axis, *n.rect,
            std::span<UiRect* const>(arranged_.data() + n.firstArranged, n.arrangedCount));
    if (n.size) applyOverrides(*n.size, axis, m);
    m.preferred = std::max(m.preferred, m.minimum);
    n.rect->setMeasure(axis, m);
}

// The kept entries the group wrote again, or all of them when the content's own rectangle changed
// along the axis, are placed again; those laid out in this pass are placed with the others.
void LayoutPass::placeKept(const Node& n, int axis) {
    n.group->arrangeKept(axis, *n.rect);
    KeptChildren& kept = n.group->keptChildren();
    const Rect& own = n.rect->rect();
    const bool ownMoved = !kept.parentPlaced[axis] ||
                          axis::start(own, axis) != axis::start(kept.parentRect, axis) ||
                          axis::length(own, axis) != axis::length(kept.parentRect, axis);
    if (axis == 0) {
        kept.parentRect.x = own.x;
        kept.parentRect.width = own.width;
    } else {
        kept.parentRect.y = own.y;
        kept.parentRect.height = own.height;
    }
    kept.parentPlaced[axis] = true;
    if (!ownMoved && !kept.anyMoved) return;
    for (KeptChild& c : kept.children) {
        if (!c.kept || !(c.moved || ownMoved)) continue;
        c.rect->placeAlong(axis, own);
        c.moved = kept.anyMoved = true;
    }
}

void LayoutPass::place(std::size_t i, int axis) {
    const Node& n = nodes_[i];
    if (n.keptColumn)
        placeKept(n, axis);
    else if (n.arranger)
        n.arranger->arrangeChildren(
            axis, *n.rect,
            std::span<UiRect* const>(arranged_.data() + n.firstArranged, n.arrangedCount));
    for (std::size_t k = 0; k < n.childCount; ++k) {
        const std::size_t c = children_[n.firstChild + k];
        fit(c, axis, axis::length(n.rect->rect(), axis));
        nodes_[c].rect->placeAlong(axis, n.rect->rect());
        if (axis == 1) scaleInto(c, n.rect->rect());  // both lengths are known now
        if (!nodes_[c].kept) place(c, axis);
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

// The same over kept children: an entry laid out in this pass notes its bounds, a kept one that
// moved unites its rectangle with its kept bounds again, the others stand as kept.
Rect LayoutPass::noteKeptBounds(const Node& n) {
    KeptChildren& kept = n.group->keptChildren();
    const Rect& own = n.rect->rect();
    bool same = kept.bounded && !kept.anyMoved && own == kept.boundedRect;
    for (const std::uint32_t k : kept.laidOut) {
        KeptChild& c = kept.children[k];
        const Rect b = boundsInParent(c.rect->object(), noteSubtreeBounds(c.node));
        if (!c.hasBounds || b != c.bounds) same = false;
        c.bounds = b;
        c.hasBounds = true;
    }
    kept.noted = true;
    if (!same) {
        Rect bounds = own;
        for (KeptChild& c : kept.children) {
            if (c.kept && c.moved) {
                const Rect childOwn = unite(c.rect->rect(), *c.rect->subtreeBounds());
                c.rect->setSubtreeBounds(childOwn);
                c.bounds = boundsInParent(c.rect->object(), childOwn);
                c.moved = false;
            }
            bounds = unite(bounds, c.bounds);
        }
        kept.bounds = bounds;
        kept.boundedRect = own;
        kept.bounded = true;
    }
    n.rect->setSubtreeBounds(kept.bounds);
    return kept.bounds;
}

// Children first; each element's bounds are its rectangle and its children's subtree bounds,
// in its local space.
Rect LayoutPass::noteSubtreeBounds(std::size_t i) {
    const Node& n = nodes_[i];
    if (n.keptColumn) return noteKeptBounds(n);
    Rect bounds = n.rect->rect();
    if (n.kept) {
        bounds = unite(bounds, *n.rect->subtreeBounds());
        n.rect->setSubtreeBounds(bounds);
        return bounds;
    }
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
