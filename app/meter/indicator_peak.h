// The peak marker of one band of the band analyzer: each frame it sits at the height of its
// band's falling peak times the analyzer's display gain, above the bar of the same index (3.6
// units apart along x, as the bars). A marker with a UiRect is placed through it, since the UI
// layout places such elements from their rectangles. Main thread only.
#pragma once

#include <cstdint>

#include "app/meter/audio_spectrum.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class IndicatorPeak : public Component {
    STAGEHAND_COMPONENT(IndicatorPeak)

  public:
    std::int32_t index = 0;  // the marker's band
    Ref<AudioSpectrum> analyzer;

    void onFrame() override;

  private:
    bool _reportedNoBand = false;
};

}  // namespace stagehand
