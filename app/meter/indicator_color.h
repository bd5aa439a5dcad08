// Colours an indicator bar by its height: green while low, through yellow at half of
// `fullHeight`, to red at the top. It reads the height the bar's IndicatorElement set this frame
// (the y of the object's local scale) and writes the colour of the bar's UiImage.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class IndicatorColor : public Component {
    STAGEHAND_COMPONENT(IndicatorColor)

  public:
    float fullHeight = 100;  // the height that reads red, in the bar's units

    // The colour at `fraction` of the full height (clamped to 0 ... 1; NaN reads as 0).
    static Color colorAt(float fraction);

    void onAfterFrame() override;

  private:
    bool _reportedNoImage = false;
};

}  // namespace stagehand
