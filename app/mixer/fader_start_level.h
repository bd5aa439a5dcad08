// At start, sends a fader's position to the channel gain on the same object, as the fader does on
// every change, so that the channel plays at the fader's level from the first frame (a fader
// reports only changes). Main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class FaderStartLevel : public Component {
    STAGEHAND_COMPONENT(FaderStartLevel)
  public:
    void onStart() override;
};

}  // namespace stagehand
