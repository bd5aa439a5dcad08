// Content size fitting: sets the element's own width and/or height to the minimum or preferred
// size of its content (a layout group's children, a label's text) at every layout. Main thread
// only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class FitToContent : public Component {
    STAGEHAND_COMPONENT(FitToContent)

  public:
    enum class Fit { Unchanged, Minimum, Preferred };
    Fit horizontal = Fit::Unchanged;
    Fit vertical = Fit::Unchanged;

    Fit along(int axis) const { return axis == 0 ? horizontal : vertical; }
};

}  // namespace stagehand
