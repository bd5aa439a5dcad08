// What the layout pass asks of the components on a UI element: content that has a size of its own
// (a label's text, a layout group's children) and groups that place their children. Components
// implement these next to Component. Main thread only.
#pragma once

#include <span>

#include "engine/ui/ui_rect.h"

namespace stagehand {

class SizedContent {
  public:
    virtual ~SizedContent() = default;
    // The content's minimum, preferred and flexible size along an axis (0: x, 1: y). Children are
    // measured before their parent; along y the element's width is already placed. `arranged`
    // are the active children that layout groups place, in child order.
    virtual AxisMeasure measureContent(int axis, const UiRect& rect,
                                       std::span<UiRect* const> arranged) = 0;
};

class ChildArranger {
  public:
    virtual ~ChildArranger() = default;
    // Writes the children's anchors, position and size along an axis, once the element's own
    // rectangle is placed along it.
    virtual void arrangeChildren(int axis, UiRect& rect, std::span<UiRect* const> arranged) = 0;
};

}  // namespace stagehand
