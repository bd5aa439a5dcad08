// The analyzer demo scene: the microphone analysed into one-octave bands, and a row of bars, one
// per band, whose height follows its band through a scale driver. It shows the spectrum engine's
// whole data path on screen (try --mic sine:1000:0.5). Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kAnalyzerDemoSceneName = "SpectrumDemo";

void buildAnalyzerDemoScene(Scene& scene);

}  // namespace stagehand
