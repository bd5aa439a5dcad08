// The demo scene's moving figure, drawn in immediate mode after the main camera has drawn: a
// closed curve of line strips that turns and breathes, and spokes of single lines. Main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class DemoLines : public Component {
    STAGEHAND_COMPONENT(DemoLines)

  public:
    bool shown = true;
    float speed = 1;  // turns of the figure's phase per second
    float radius = 1.4f;
    int points = 180;

    void onFrame() override;
    void onCameraDrawn(Camera& camera) override;

    float phase() const { return phase_; }

  private:
    float phase_ = 0;
};

}  // namespace stagehand
