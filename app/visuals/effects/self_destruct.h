// Destroys its object once more than `timer` seconds have passed since its start (a frame that
// brings the count to exactly `timer` survives). The destruction lands at the end of the frame.
// Main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class SelfDestruct : public Component {
    STAGEHAND_COMPONENT(SelfDestruct)

  public:
    float timer = 1;

    // ---- State ----
    float counter = 0;

    void onStart() override { counter = 0; }
    void onFrame() override;
};

}  // namespace stagehand
