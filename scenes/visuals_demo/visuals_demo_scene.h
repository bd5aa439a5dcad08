// The visuals demo scene: the microphone analysed into third-octave bands and shown in the six
// layouts of the spectrum builder at once (a vector ring and an object circle at the top, a
// vector line and a row of bars in the middle, a segmented meter and a mask picture at the
// bottom), each with its colour settings. Run it headless with --mic noise:0.5 or
// --mic sine:1000:0.5. Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kVisualsDemoSceneName = "VisualsDemo";

void buildVisualsDemoScene(Scene& scene);

}  // namespace stagehand
