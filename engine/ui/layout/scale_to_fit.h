// Uniform scaling of an element into its parent: at every layout the element keeps its own size
// (the design size of what it holds) and takes the largest uniform scale at which it fits inside
// its parent's rectangle, so a fixed design fits any screen shape without being cut or
// stretched. The element's pivot should be its centre. Main thread only.
#pragma once

#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class ScaleToFit : public Component {
    STAGEHAND_COMPONENT(ScaleToFit)

  public:
    float maxScale = std::numeric_limits<float>::max();

    // The scale that fits `size` into `room` (1 when either is empty).
    float scaleFor(Vec2 size, Vec2 room) const;
};

}  // namespace stagehand
