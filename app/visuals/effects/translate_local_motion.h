// Moves its object steadily in its parent's frame: `direction` × `rate` units per second.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class TranslateLocalMotion : public Component {
    STAGEHAND_COMPONENT(TranslateLocalMotion)

  public:
    Vec3 direction = Vec3::forward();
    float rate = 1;

    void onFrame() override;
};

}  // namespace stagehand
