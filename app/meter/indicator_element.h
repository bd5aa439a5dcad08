// One indicator bar of the band analyzer: each frame its height (the y of its local scale) is
// its band's mean level times the analyzer's display gain. All bars share the scene's analyzer,
// found at start. Main thread only.
#pragma once

#include <cstdint>

#include "app/meter/audio_spectrum.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace stagehand {

class IndicatorElement : public Component {
    STAGEHAND_COMPONENT(IndicatorElement)

  public:
    std::int32_t index = 0;  // the bar's band
    // The scene's analyzer, shared by every bar (reads as none once it is destroyed).
    static inline Ref<AudioSpectrum> analyzer;
    Vec3 localScale{3, 1, 1};

    void onStart() override;
    void onFrame() override;

  private:
    bool _reportedNoAnalyzer = false;
    bool _reportedNoBand = false;
};

}  // namespace stagehand
