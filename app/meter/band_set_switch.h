// The sound character screen's band set switch: shows the analyzer's current band set as a row
// of bars with a peak marker each, stretched across the screen, with the band centres written
// under them, and rebuilds all of it when another set is chosen. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/meter/audio_spectrum.h"
#include "app/meter/indicator_setup.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"

namespace stagehand {

class BandSetSwitch : public Component {
    STAGEHAND_COMPONENT(BandSetSwitch)

  public:
    Ref<AudioSpectrum> analyzer;
    Ref<IndicatorSetup> bars;       // on the analyzer's object, the row the bars go in
    Ref<SceneObject> peakTemplate;  // a marker with an IndicatorPeak
    Ref<SceneObject> labels;        // where the centre labels go, as wide as the row
    std::array<Ref<UiImage>, kBandTypeCount> buttons;  // one per set, lit for the current one
    float width = 1000;                                // canvas units the row spans
    float height = 800;  // canvas units of a bar at full height (100 bar units)

    // "1k" for 1000 Hz, "31.5" for 31.5 Hz, "12.5k" for 12500 Hz.
    static std::string centreLabel(float hertz);

    // Switches to band set `set` (a BandType value); an unknown one is logged and changes nothing.
    void select(std::int32_t set);

    // The first frame, once every start has run (the row's bars are made at their start).
    void onFrame() override;

  private:
    bool decorated_ = false;
    // Markers, labels, the row's stretch and the lit button for the analyzer's current set.
    void decorate();
};

}  // namespace stagehand
