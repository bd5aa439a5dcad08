// The output meters of the mixer screen: each frame, one sample per channel of the app's total
// output sets the vertical scale of a mask over the left and right meter graphics (1 covers the
// meter, smaller scales uncover it). Main thread only; the masks belong to the scene.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_image.h"

namespace stagehand {

class MeterAnimator : public Component {
    STAGEHAND_COMPONENT(MeterAnimator)
  public:
    Ref<UiImage> meterMaskLeft, meterMaskRight;
    float db = 0;      // the last level computed (left, then right, each frame)
    Vec3 sv{1, 1, 1};  // the scale given to a mask
    float absInputL = 0, absInputR = 0;
    std::vector<float> samplesLeft, samplesRight;  // the newest output samples, 2 each

    void onStart() override;
    void onFrame() override;

    // 10 × the natural logarithm of a sample's magnitude.
    static float levelOf(float magnitude);
    // The mask's vertical scale for a level: 1 minus the level mapped from -80..20 onto 0..1
    // (clamped there); 1 when that is not a number.
    static float maskScaleFor(float level);

  private:
    void showLevel(float magnitude, UiImage* mask);
    bool _reportedNoAudio = false;
};

}  // namespace stagehand
