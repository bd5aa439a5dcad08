// A root "Analyzer" object that listens to the microphone, for the demo scenes: its sound source
// plays the capture, a spectrum source analyses that sound into bands with the default peaks
// profile, each band divided by the overall running peak, and a spectrum filter serves the
// levels placed below the object. Main thread only; the scene owns what it makes.
#pragma once

#include "app/signal/frequency_types.h"

namespace stagehand {

class Scene;
class SceneObject;

// Without `startInput` the scene starts the microphone into the object's sound source itself.
SceneObject& makeMicrophoneAnalyzer(Scene& scene, BandOption bands, float fallSpeed,
                                    bool startInput = true);

}  // namespace stagehand
