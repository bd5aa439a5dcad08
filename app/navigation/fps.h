// A frame counter: once a second shows how many frames ran since the last display, as
// "<count> FPS". Main thread only; lives with its scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace stagehand {

class FPS : public Component {
    STAGEHAND_COMPONENT(FPS)
  public:
    Ref<TextLabel> fpsText;  // may be absent: counting goes on
    std::int32_t frameCount = 0;
    float timeSnapshot = 0;

    void onStart() override;

    void onFrame() override { UpdateFPS(); }
    void UpdateFPS();
};

}  // namespace stagehand
