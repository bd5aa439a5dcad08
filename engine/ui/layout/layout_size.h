// Layout properties of one element: minimum, preferred and flexible sizes that override what its
// content reports (a negative value leaves the content's), and whether layout groups skip it.
// Main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class LayoutSize : public Component {
    STAGEHAND_COMPONENT(LayoutSize)

  public:
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    bool ignoredByLayout = false;  // layout groups neither place nor count it
};

}  // namespace stagehand
