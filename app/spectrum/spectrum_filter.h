// Turns a spectrum source's band levels into a continuous function of the linearized frequency:
// interpolates between bands (spread evenly over 0 ... 1), applies an optional equaliser and two
// gains. It also holds the settings every level under it shares: fall speed, beat sensitivity
// and beat trigger. A missing source or equaliser is looked for on its own object and then on
// each ancestor, every frame until found; links set by the scene are kept.
// Main thread only; the links are weak.
#pragma once

#include "app/signal/frequency_types.h"
#include "app/spectrum/equaliser.h"
#include "app/spectrum/serializeable_object.h"
#include "app/spectrum/spectrum_source.h"
#include "engine/core/handle.h"

namespace stagehand {

// Which changes of a level count as beats.
enum class BeatTrigger : int {
    Ascend = 0,            // a rise
    Descend = 1,           // a fall
    AscendAndDescend = 2,  // either
};

class SpectrumFilter : public SerializeableObject {
    STAGEHAND_COMPONENT(SpectrumFilter)

  public:
    Ref<SpectrumSource> spectrumSource;
    Ref<EQ> eq;
    InterpolationMode interpolationMode = InterpolationMode::Linear;
    float scale = 1;
    float fallSpeed = 2;           // level units per second
    float beatSensitivity = 0.2f;  // change from the turning point that counts as a beat
    BeatTrigger beatTrigger = BeatTrigger::Ascend;

    // The filtered level at a position 0 ... 1: 0 without a source.
    float GetLevel(float linearizedFrequency) const;
    // Fills the missing links from this object or its ancestors; true when a source is set.
    bool InheritDependencies();

    void onFrame() override { InheritDependencies(); }
};

}  // namespace stagehand
