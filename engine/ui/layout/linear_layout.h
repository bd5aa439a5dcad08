// Layout groups that stack their active children in a column (VerticalLayout, top to bottom) or
// a row (HorizontalLayout, left to right), with padding, spacing and an alignment, optionally
// sizing the children from their measured sizes. A group reports its own minimum and preferred
// size from its children. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout/sized_content.h"

namespace stagehand {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Where children sit in leftover space.
enum class BoxAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

// What a group keeps of one child from the last layout, side by side with its other children's,
// so that a pass over a long list reads and writes contiguous data and touches only the children
// whose place changed. The layout pass fills it (see LayoutPass).
struct KeptChild {
    UiRect* rect = nullptr;
    AxisMeasure measure[2];                        // the child's measures as last read
    float size[2] = {0, 0};                        // its own size, as last read or written
    float offset[2] = {0, 0}, length[2] = {0, 0};  // its place as the group last wrote it
    Rect bounds;  // its subtree bounds in the parent's space, as last noted
    bool hasBounds = false;
    std::uint32_t node = 0;  // the layout pass's node, when laid out in this pass
    bool kept = false;       // left as last laid out in this pass: read here, not from the child
    bool skipped = false;    // layout groups skip it
    bool written[2] = {false, false};  // offset and length are the child's along that axis
    bool moved = false;  // kept but written again in this pass: its bounds are to note again
};

// The kept children of a group: every active child that has a UiRect, in child order, as of the
// parent's childrenVersion `version`. A copy starts without (its children are others).
struct KeptChildren {
    std::vector<KeptChild> children;
    std::uint64_t version = 0;
    std::size_t arranged = 0;            // the children that are not skipped
    bool matched = false;                // children match `version`
    bool noted = false;                  // bounds as of the last layout, which went through them
    std::vector<std::uint32_t> laidOut;  // the children laid out in this pass, by index
    Rect parentRect;                     // the group's rectangle when it last placed them
    bool parentPlaced[2] = {false, false};
    bool anyMoved = false;  // some kept child was written again in this pass

    // What the last sums and places along each axis were worked out from, so that unchanged
    // inputs give the kept results without going over every child again.
    struct Settings {
        Padding padding;
        float spacing = 0;
        BoxAlignment alignment = BoxAlignment::TopLeft;
        bool sizes = false, expands = false;
    };
    Settings settings[2];
    bool summed[2] = {false, false};  // sum[axis] stands for the children's measures now
    AxisMeasure sum[2];
    bool placed[2] = {false, false};  // the children's places stand for sum[axis] and
    float placedLength[2] = {0, 0};   // the group's length placedLength[axis]
    bool bounded = false;             // bounds stand for the children's bounds and
    Rect boundedRect;                 // the group's rectangle boundedRect
    Rect bounds;

    KeptChildren() = default;
    KeptChildren(const KeptChildren&) {}
    KeptChildren& operator=(const KeptChildren&) = delete;

    // Whether they are the object's children now, with bounds from the last layout.
    bool current(std::uint64_t childrenVersion) const {
        return matched && noted && version == childrenVersion;
    }
    void forget() { matched = noted = false; }
    // The children changed: every sum, place and bound is worked out again.
    void recount() { summed[0] = summed[1] = placed[0] = placed[1] = bounded = false; }
};

class LinearLayout : public Component, public SizedContent, public ChildArranger {
    STAGEHAND_COMPONENT_TYPE(LinearLayout)

  public:
    Padding padding;
    float spacing = 0;
    BoxAlignment alignment = BoxAlignment::TopLeft;
    // Whether the group sets its children's width / height from their measured sizes.
    bool sizeChildrenWidth = true;
    bool sizeChildrenHeight = true;
    // Whether children grow to fill the group's width / height.
    bool expandChildrenWidth = true;
    bool expandChildrenHeight = false;

    // 1 for a column (VerticalLayout), 0 for a row.
    virtual int stackAxis() const = 0;

    AxisMeasure measureContent(int axis, const UiRect& rect,
                               std::span<UiRect* const> arranged) override;
    void arrangeChildren(int axis, UiRect& rect, std::span<UiRect* const> arranged) override;

    // The size the group asks for along y, from its children's current measures.
    float preferredHeight();

    // The same two steps over the kept children: a kept child is read from what is kept, the
    // others from the child itself (and kept). arrangeKept writes a kept child only where its
    // place changed, and marks it moved; the others it writes always. The sums run over the same
    // values in the same order as measureContent and arrangeChildren, so the results are equal.
    KeptChildren& keptChildren() { return kept_; }
    const KeptChildren& keptChildren() const { return kept_; }
    AxisMeasure measureKept(int axis);
    void arrangeKept(int axis, const UiRect& rect);

  private:
    bool sizesChildren(int axis) const {
        return axis == 0 ? sizeChildrenWidth : sizeChildrenHeight;
    }
    bool expandsChildren(int axis) const {
        return axis == 0 ? expandChildrenWidth : expandChildrenHeight;
    }
    // A child's measure as the group uses it (its current size when the group does not size it).
    AxisMeasure childMeasure(const UiRect& child, int axis) const;
    AxisMeasure childMeasure(AxisMeasure measured, float currentSize, int axis) const;
    // The arithmetic of both forms, over children given as in linear_layout.cpp.
    template <class Children>
    AxisMeasure sumMeasures(int axis, Children children) const;
    template <class Children>
    void arrange(int axis, float ownLength, Children children) const;

    KeptChildren kept_;
};

class VerticalLayout : public LinearLayout {
    STAGEHAND_COMPONENT(VerticalLayout)

  public:
    int stackAxis() const override { return 1; }
};

class HorizontalLayout : public LinearLayout {
    STAGEHAND_COMPONENT(HorizontalLayout)

  public:
    HorizontalLayout() {
        expandChildrenWidth = false;
        expandChildrenHeight = true;
    }
    int stackAxis() const override { return 0; }
};

// Sets a child's anchors, position and size along an axis so that it starts `offset` from the
// parent's left (x) or top (y) edge and is `length` long.
void setChildAlong(UiRect& child, int axis, float offset, float length);

}  // namespace stagehand
