// Column and row layout groups. Main thread only.
#include "engine/ui/layout/linear_layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/axis.h"

namespace stagehand {
namespace {

float paddingAlong(const Padding& p, int axis) {
    return axis == 0 ? p.left + p.right : p.top + p.bottom;
}
float paddingStart(const Padding& p, int axis) {
    return axis == 0 ? p.left : p.top;
}

// How far into the leftover space children sit: 0 at the left / top, 1 at the right / bottom.
float alignmentFraction(BoxAlignment a, int axis) {
    const int i = static_cast<int>(a);
    const int column = i % 3, row = i / 3;
    return static_cast<float>(axis == 0 ? column : row) * 0.5f;
}

// The children a group places, as rectangles read and written directly.
struct RectChildren {
    std::span<UiRect* const> list;

    std::size_t count() const { return list.size(); }
    template <class F>
    void each(F&& f) const {
        for (UiRect* c : list) f(*c);
    }
    AxisMeasure measured(const UiRect& c, int axis) const { return c.measure(axis); }
    float size(const UiRect& c, int axis) const { return axis::of(c.size, axis); }
    void place(UiRect& c, int axis, float offset, float length) const {
        setChildAlong(c, axis, offset, length);
    }
};

// The children a group places, through what it keeps of them (read fresh for the children laid
// out in this pass): a kept child is written only when its place changes, the others always.
struct KeptChildrenView {
    KeptChildren& kept;

    std::size_t count() const { return kept.arranged; }
    template <class F>
    void each(F&& f) const {
        for (KeptChild& c : kept.children)
            if (!c.skipped) f(c);
    }
    AxisMeasure measured(const KeptChild& c, int axis) const { return c.measure[axis]; }
    float size(const KeptChild& c, int axis) const { return c.size[axis]; }
    void place(KeptChild& c, int axis, float offset, float length) const {
        if (c.kept && c.written[axis] && c.offset[axis] == offset && c.length[axis] == length)
            return;
        setChildAlong(*c.rect, axis, offset, length);
        c.offset[axis] = offset;
        c.length[axis] = length;
        c.size[axis] = length;
        c.written[axis] = true;
        if (c.kept) c.moved = kept.anyMoved = true;
    }
};

bool operator==(const Padding& a, const Padding& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
bool operator==(const KeptChildren::Settings& a, const KeptChildren::Settings& b) {
    return a.padding == b.padding && a.spacing == b.spacing && a.alignment == b.alignment &&
           a.sizes == b.sizes && a.expands == b.expands;
}
bool operator==(const AxisMeasure& a, const AxisMeasure& b) {
    return a.minimum == b.minimum && a.preferred == b.preferred && a.flexible == b.flexible;
}

}  // namespace

void setChildAlong(UiRect& child, int axis, float offset, float length) {
    if (axis == 0) {
        child.anchorMin.x = child.anchorMax.x = 0;
        child.size.x = length;
        child.position.x = offset + child.pivot.x * length;
    } else {
        child.anchorMin.y = child.anchorMax.y = 1;
        child.size.y = length;
        child.position.y = -offset - (1 - child.pivot.y) * length;
    }
}

AxisMeasure LinearLayout::childMeasure(AxisMeasure measured, float currentSize, int axis) const {
    if (sizesChildren(axis)) {
        if (expandsChildren(axis)) measured.flexible = std::max(measured.flexible, 1.0f);
        return measured;
    }
    // Not sized by the group: the child keeps the length it asks for itself.
    return {currentSize, currentSize, 0.0f};
}

AxisMeasure LinearLayout::childMeasure(const UiRect& child, int axis) const {
    return childMeasure(child.measure(axis), axis::of(child.size, axis), axis);
}

template <class Children>
AxisMeasure LinearLayout::sumMeasures(int axis, Children children) const {
    AxisMeasure m;
    const bool stacked = axis == stackAxis();
    children.each([&](auto& c) {
        const AxisMeasure cm =
            childMeasure(children.measured(c, axis), children.size(c, axis), axis);
        if (stacked) {
            m.minimum += cm.minimum;
            m.preferred += std::max(cm.preferred, cm.minimum);
            m.flexible += cm.flexible;
        } else {
            m.minimum = std::max(m.minimum, cm.minimum);
            m.preferred = std::max(m.preferred, std::max(cm.preferred, cm.minimum));
            m.flexible = std::max(m.flexible, cm.flexible);
        }
    });
    if (stacked && children.count() > 1) {
        const float gaps = spacing * static_cast<float>(children.count() - 1);
        m.minimum += gaps;
        m.preferred += gaps;
    }
    m.minimum += paddingAlong(padding, axis);
    m.preferred += paddingAlong(padding, axis);
    return m;
}

template <class Children>
void LinearLayout::arrange(int axis, float ownLength, Children children) const {
    if (children.count() == 0) return;
    const float inner = ownLength - paddingAlong(padding, axis);
    const float start = paddingStart(padding, axis);
    const float align = alignmentFraction(alignment, axis);
    auto measureOf = [&](auto& c) {
        return childMeasure(children.measured(c, axis), children.size(c, axis), axis);
    };

    if (axis != stackAxis()) {
        children.each([&](auto& c) {
            const AxisMeasure m = measureOf(c);
            float length = m.preferred;
            if (sizesChildren(axis))
                length = std::clamp(inner, m.minimum,
                                    m.flexible > 0 ? std::max(inner, m.minimum) : m.preferred);
            children.place(c, axis, start + (inner - length) * align, length);
        });
        return;
    }

    float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
    children.each([&](auto& c) {
        const AxisMeasure m = measureOf(c);
        totalMin += m.minimum;
        totalPreferred += m.preferred;
        totalFlexible += m.flexible;
    });
    const float gaps = spacing * static_cast<float>(children.count() - 1);
    const float available = inner - gaps;
    // Short of room, children shrink from preferred towards minimum; with room to spare, the
    // flexible ones share it.
    float shrink = 1;
    if (available < totalPreferred && totalPreferred > totalMin)
        shrink = std::clamp((available - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    const float extra = std::max(0.0f, available - totalPreferred);
    const bool flexibleFill = sizesChildren(axis) && totalFlexible > 0 && extra > 0;

    // Each child's length is worked out twice (to total them, then to place them) rather than
    // kept in a list: a layout pass allocates nothing.
    auto lengthOf = [&](auto& c) {
        const AxisMeasure m = measureOf(c);
        float length = m.minimum + (m.preferred - m.minimum) * shrink;
        if (flexibleFill) length += extra * m.flexible / totalFlexible;
        return length;
    };
    float used = gaps;
    children.each([&](auto& c) { used += lengthOf(c); });
    float cursor = start + std::max(0.0f, inner - used) * align;
    children.each([&](auto& c) {
        const float length = lengthOf(c);
        children.place(c, axis, cursor, length);
        cursor += length + spacing;
    });
}

AxisMeasure LinearLayout::measureContent(int axis, const UiRect&,
                                         std::span<UiRect* const> children) {
    return sumMeasures(axis, RectChildren{children});
}

void LinearLayout::arrangeChildren(int axis, UiRect& rect, std::span<UiRect* const> children) {
    arrange(axis, axis::length(rect.rect(), axis), RectChildren{children});
}

// The children laid out in this pass are read again; when neither they nor the group's settings
// changed, the sum over all of them is the one kept.
AxisMeasure LinearLayout::measureKept(int axis) {
    KeptChildren& kept = kept_;
    const KeptChildren::Settings now{padding, spacing, alignment, sizesChildren(axis),
                                     expandsChildren(axis)};
    bool same = kept.summed[axis] && kept.settings[axis] == now;
    for (const std::uint32_t k : kept.laidOut) {
        KeptChild& c = kept.children[k];
        const AxisMeasure m = c.rect->measure(axis);
        const float size = axis::of(c.rect->size, axis);
        if (m == c.measure[axis] && size == c.size[axis]) continue;
        c.measure[axis] = m;
        c.size[axis] = size;
        same = false;
    }
    if (same) return kept.sum[axis];
    kept.sum[axis] = sumMeasures(axis, KeptChildrenView{kept});
    kept.settings[axis] = now;
    kept.summed[axis] = true;
    kept.placed[axis] = false;
    return kept.sum[axis];
}

// Unchanged measures and length give the places kept: only the children laid out in this pass
// are written (again). Otherwise every place is worked out, and the kept children whose place
// changed are written.
void LinearLayout::arrangeKept(int axis, const UiRect& rect) {
    KeptChildren& kept = kept_;
    const float length = axis::length(rect.rect(), axis);
    if (kept.placed[axis] && kept.placedLength[axis] == length) {
        for (const std::uint32_t k : kept.laidOut) {
            KeptChild& c = kept.children[k];
            if (!c.skipped) setChildAlong(*c.rect, axis, c.offset[axis], c.length[axis]);
        }
        return;
    }
    arrange(axis, length, KeptChildrenView{kept});
    kept.placed[axis] = true;
    kept.placedLength[axis] = length;
}

float LinearLayout::preferredHeight() {
    UiRect* rect = object().find<UiRect>();
    return rect ? rect->preferredHeight() : 0.0f;
}

}  // namespace stagehand
