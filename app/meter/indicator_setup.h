// Builds the band analyzer's row of indicator bars at start: one copy of the bar template per
// band of the AudioSpectrum on the same object, as children of this object, 3.6 units apart
// along x. The bars are made once; a later change of band set adds or removes none unless the
// screen removes the old bars and calls build() again. A bar with a UiRect gets its position
// there too, since the UI layout places such elements from their rectangles.
// Main thread only.
#pragma once

#include "app/meter/audio_spectrum.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace stagehand {

class IndicatorSetup : public Component {
    STAGEHAND_COMPONENT(IndicatorSetup)

  public:
    static constexpr float kBarSpacing = 3.6f;

    Ref<SceneObject> elementPrefab;  // the bar template; carries an IndicatorElement
    Vec3 pos{};                      // local position of the bar made last
    Ref<SceneObject> element;        // the bar made last
    Ref<AudioSpectrum> audioAnalyzer;

    void onStart() override { build(); }
    // Makes one bar per band of the analyzer's current band set.
    void build();
};

}  // namespace stagehand
