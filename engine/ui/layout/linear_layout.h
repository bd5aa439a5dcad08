// Layout groups that stack their active children in a column (VerticalLayout, top to bottom) or
// a row (HorizontalLayout, left to right), with padding, spacing and an alignment, optionally
// sizing the children from their measured sizes. A group reports its own minimum and preferred
// size from its children. Main thread only.
#pragma once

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

  private:
    bool sizesChildren(int axis) const {
        return axis == 0 ? sizeChildrenWidth : sizeChildrenHeight;
    }
    bool expandsChildren(int axis) const {
        return axis == 0 ? expandChildrenWidth : expandChildrenHeight;
    }
    // A child's measure as the group uses it (its current size when the group does not size it).
    AxisMeasure childMeasure(const UiRect& child, int axis) const;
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
