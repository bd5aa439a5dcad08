// The turning ring shown while a screen loads: a circle of dots whose object turns each frame.
// Scene content; main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class ProgressRing : public Component {
    STAGEHAND_COMPONENT(ProgressRing)
  public:
    float degreesPerSecond = 270;
    void onFrame() override;
};

}  // namespace stagehand
