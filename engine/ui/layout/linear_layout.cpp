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

AxisMeasure LinearLayout::childMeasure(const UiRect& child, int axis) const {
    if (sizesChildren(axis)) {
        AxisMeasure m = child.measure(axis);
        if (expandsChildren(axis)) m.flexible = std::max(m.flexible, 1.0f);
        return m;
    }
    // Not sized by the group: the child keeps the length it asks for itself.
    const float current = axis::of(child.size, axis);
    return {current, current, 0.0f};
}

AxisMeasure LinearLayout::measureContent(int axis, const UiRect&,
                                         std::span<UiRect* const> children) {
    AxisMeasure m;
    const bool stacked = axis == stackAxis();
    for (const UiRect* c : children) {
        const AxisMeasure cm = childMeasure(*c, axis);
        if (stacked) {
            m.minimum += cm.minimum;
            m.preferred += std::max(cm.preferred, cm.minimum);
            m.flexible += cm.flexible;
        } else {
            m.minimum = std::max(m.minimum, cm.minimum);
            m.preferred = std::max(m.preferred, std::max(cm.preferred, cm.minimum));
            m.flexible = std::max(m.flexible, cm.flexible);
        }
    }
    if (stacked && children.size() > 1) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        m.minimum += gaps;
        m.preferred += gaps;
    }
    m.minimum += paddingAlong(padding, axis);
    m.preferred += paddingAlong(padding, axis);
    return m;
}

void LinearLayout::arrangeChildren(int axis, UiRect& rect, std::span<UiRect* const> children) {
    if (children.empty()) return;
    const float inner = axis::length(rect.rect(), axis) - paddingAlong(padding, axis);
    const float start = paddingStart(padding, axis);
    const float align = alignmentFraction(alignment, axis);

    if (axis != stackAxis()) {
        for (UiRect* c : children) {
            const AxisMeasure m = childMeasure(*c, axis);
            float length = m.preferred;
            if (sizesChildren(axis))
                length = std::clamp(inner, m.minimum,
                                    m.flexible > 0 ? std::max(inner, m.minimum) : m.preferred);
            setChildAlong(*c, axis, start + (inner - length) * align, length);
        }
        return;
    }

    float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
    for (const UiRect* c : children) {
        const AxisMeasure m = childMeasure(*c, axis);
        totalMin += m.minimum;
        totalPreferred += m.preferred;
        totalFlexible += m.flexible;
    }
    const float gaps = spacing * static_cast<float>(children.size() - 1);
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
    auto lengthOf = [&](const UiRect& c) {
        const AxisMeasure m = childMeasure(c, axis);
        float length = m.minimum + (m.preferred - m.minimum) * shrink;
        if (flexibleFill) length += extra * m.flexible / totalFlexible;
        return length;
    };
    float used = gaps;
    for (const UiRect* c : children) used += lengthOf(*c);
    float cursor = start + std::max(0.0f, inner - used) * align;
    for (UiRect* c : children) {
        const float length = lengthOf(*c);
        setChildAlong(*c, axis, cursor, length);
        cursor += length + spacing;
    }
}

float LinearLayout::preferredHeight() {
    UiRect* rect = object().find<UiRect>();
    return rect ? rect->preferredHeight() : 0.0f;
}

}  // namespace stagehand
