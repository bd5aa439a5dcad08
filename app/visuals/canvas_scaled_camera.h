// Keeps the orthographic camera on its object at the scale of a canvas: one world unit is
// `canvasUnitsPerWorldUnit` canvas units on any screen shape. Then world drawings and the canvas's
// labels (a frequency axis under a row of bars) line up, and a layout that fits the canvas's
// width fits the view's. Main thread only; set at start and every frame (the canvas's size
// follows the screen).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class Canvas;

class CanvasScaledCamera : public Component {
    STAGEHAND_COMPONENT(CanvasScaledCamera)

  public:
    Ref<Canvas> canvas;
    float canvasUnitsPerWorldUnit = 96;

    void onStart() override { fit(); }
    void onFrame() override { fit(); }

  private:
    void fit();
};

}  // namespace stagehand
