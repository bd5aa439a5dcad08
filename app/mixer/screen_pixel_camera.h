// Keeps the camera on its object looking at the screen one world unit to a pixel, with the origin
// at the bottom-left corner: the world of the screen's overlay UI. Then world points of UI
// elements and screen points through this camera agree, as the mixer's knobs expect. Main thread
// only; set at start (before the other components of the screen start) and every frame.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class ScreenPixelCamera : public Component {
    STAGEHAND_COMPONENT(ScreenPixelCamera)
  public:
    void onStart() override { fit(); }
    void onFrame() override { fit(); }

  private:
    void fit();
};

}  // namespace stagehand
